// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "nl",
    language: "Nederlands",
    map: "Kaart",
    satellite: "Satelliet",
    earth: "Aarde",
    loading: "Laden...",
    addCustomer: "Klant hier toevoegen",
    editMap: "Kaart bewerken",
    distance: "Afstand",
    speed: "Snelheid",
    elevation: "Hoogte",
    time: "Tijd"
};
