// Placeholder of the page's track slider: keeps a value in its range.
function Slider(element, range) { this.element = element; this.range = range || new Range(); }
Slider.prototype.setValue = function (v) {
    this.range.value = Math.max(this.range.minimum, Math.min(this.range.maximum, v));
};
