// Runs each script text the engine stand-in recorded with a stub of the
// called page function and compares what the stub received with the
// arguments the program passed (less trailing line breaks).
'use strict';
const fs = require('fs');
const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);
if (lines.length === 0) {
    console.error('no script calls recorded');
    process.exit(1);
}
const text = (hex) => (hex === '-' ? '' : Buffer.from(hex, 'hex').toString('utf8'));
let failed = 0;
lines.forEach((line, i) => {
    const fields = line.split('\t');
    const script = text(fields[0]);
    const expected = fields.slice(1).map(text);
    let received = null;
    try {
        new Function('pageFn', script)((...args) => { received = args; });
    } catch (e) {
        console.error(`case ${i}: ${e}\n${script}`);
        failed++;
        return;
    }
    if (JSON.stringify(received) !== JSON.stringify(expected)) {
        console.error(`case ${i}: expected ${JSON.stringify(expected)}, received ${JSON.stringify(received)}\n${script}`);
        failed++;
    }
});
console.log(`${lines.length - failed} of ${lines.length} script calls arrived unchanged`);
process.exit(failed === 0 ? 0 : 1);
