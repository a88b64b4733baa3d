// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "es",
    language: "Español",
    map: "Mapa",
    satellite: "Satélite",
    earth: "Tierra",
    loading: "Cargando...",
    addCustomer: "Agregar cliente aquí",
    editMap: "Editar mapa",
    distance: "Distancia",
    speed: "Velocidad",
    elevation: "Altitud",
    time: "Hora"
};
