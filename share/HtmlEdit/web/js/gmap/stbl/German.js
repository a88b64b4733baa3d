// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "de",
    language: "Deutsch",
    map: "Karte",
    satellite: "Satellit",
    earth: "Erde",
    loading: "Wird geladen...",
    addCustomer: "Kunden hier hinzufügen",
    editMap: "Karte bearbeiten",
    distance: "Entfernung",
    speed: "Geschwindigkeit",
    elevation: "Höhe",
    time: "Zeit"
};
