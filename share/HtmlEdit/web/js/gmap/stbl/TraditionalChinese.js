// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "zh-TW",
    language: "繁體中文",
    map: "地圖",
    satellite: "衛星",
    earth: "地球",
    loading: "載入中...",
    addCustomer: "在此新增客戶",
    editMap: "編輯地圖",
    distance: "距離",
    speed: "速度",
    elevation: "高度",
    time: "時間"
};
