// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "pt",
    language: "Português",
    map: "Mapa",
    satellite: "Satélite",
    earth: "Terra",
    loading: "Carregando...",
    addCustomer: "Adicionar cliente aqui",
    editMap: "Editar mapa",
    distance: "Distância",
    speed: "Velocidade",
    elevation: "Altitude",
    time: "Hora"
};
