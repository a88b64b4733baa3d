// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "ru",
    language: "Русский",
    map: "Карта",
    satellite: "Спутник",
    earth: "Земля",
    loading: "Загрузка...",
    addCustomer: "Добавить клиента здесь",
    editMap: "Изменить карту",
    distance: "Расстояние",
    speed: "Скорость",
    elevation: "Высота",
    time: "Время"
};
