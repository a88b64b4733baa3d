// Placeholder of the slider's value range: the value the track slider shows.
function Range() { this.value = 0; this.minimum = 0; this.maximum = 100; }
