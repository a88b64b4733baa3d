// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "ja",
    language: "日本語",
    map: "地図",
    satellite: "航空写真",
    earth: "地球",
    loading: "読み込み中...",
    addCustomer: "ここに顧客を追加",
    editMap: "地図の編集",
    distance: "距離",
    speed: "速度",
    elevation: "標高",
    time: "時刻"
};
