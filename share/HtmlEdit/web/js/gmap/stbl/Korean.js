// Texts of the map pages in one language, for the page scripts.
var gvoLangTbl = {
    code: "ko",
    language: "한국어",
    map: "지도",
    satellite: "위성",
    earth: "지구",
    loading: "로드 중...",
    addCustomer: "여기에 고객 추가",
    editMap: "지도 편집",
    distance: "거리",
    speed: "속도",
    elevation: "고도",
    time: "시간"
};
