// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "zh-CN",
    language: "简体中文",
    map: "地图",
    satellite: "卫星",
    earth: "地球",
    loading: "正在加载...",
    addCustomer: "在此添加客户",
    editMap: "编辑地图",
    distance: "距离",
    speed: "速度",
    elevation: "高度",
    time: "时间"
};
