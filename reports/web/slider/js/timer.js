// Placeholder of the slider's timer: calls its handler at an interval.
function Timer(ms) { this.ms = ms; this.id = null; }
Timer.prototype.start = function (fn) { this.stop(); this.id = setInterval(fn, this.ms); };
Timer.prototype.stop = function () { if (this.id) clearInterval(this.id); this.id = null; };
