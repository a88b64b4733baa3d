// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "en",
    language: "English",
    map: "Map",
    satellite: "Satellite",
    earth: "Earth",
    loading: "Loading...",
    addCustomer: "Add customer here",
    editMap: "Edit map",
    distance: "Distance",
    speed: "Speed",
    elevation: "Elevation",
    time: "Time"
};
