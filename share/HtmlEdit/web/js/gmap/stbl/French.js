// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "fr",
    language: "Français",
    map: "Carte",
    satellite: "Satellite",
    earth: "Terre",
    loading: "Chargement...",
    addCustomer: "Ajouter un client ici",
    editMap: "Modifier la carte",
    distance: "Distance",
    speed: "Vitesse",
    elevation: "Altitude",
    time: "Heure"
};
