// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "it",
    language: "Italiano",
    map: "Mappa",
    satellite: "Satellite",
    earth: "Terra",
    loading: "Caricamento...",
    addCustomer: "Aggiungi cliente qui",
    editMap: "Modifica mappa",
    distance: "Distanza",
    speed: "Velocità",
    elevation: "Altitudine",
    time: "Ora"
};
