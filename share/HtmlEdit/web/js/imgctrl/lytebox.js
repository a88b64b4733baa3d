// A small picture viewer for the photo links of map markers: a link with
// rel="lytebox" opens its picture over the page; a click closes it.
var lytebox = {
    open: function (href, title) {
        var shade = document.createElement('div');
        shade.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;background:rgba(0,0,0,.7);' +
            'display:flex;align-items:center;justify-content:center;z-index:10000';
        var img = document.createElement('img');
        img.src = href;
        img.alt = title || '';
        img.style.cssText = 'max-width:90%;max-height:90%;border:4px solid #fff';
        shade.appendChild(img);
        shade.onclick = function () { document.body.removeChild(shade); };
        document.body.appendChild(shade);
        return false;
    },
    attach: function (root) {
        var links = (root || document).getElementsByTagName('a');
        for (var i = 0; i < links.length; i++) {
            if (links[i].rel === 'lytebox') {
                links[i].onclick = (function (a) {
                    return function () { return lytebox.open(a.href, a.title); };
                })(links[i]);
            }
        }
    }
};
