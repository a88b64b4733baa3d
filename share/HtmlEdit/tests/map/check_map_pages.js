// Runs each page script the map page tests wrote (NAME.page.js) and
// compares the values of the expressions in NAME.want.json with theirs.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

function same(a, b) {
    if (typeof a === 'number' && typeof b === 'number')
        return Math.abs(a - b) < 1e-6;
    if (Array.isArray(a) || Array.isArray(b)) {
        return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((x, i) => same(x, b[i]));
    }
    if (a && b && typeof a === 'object' && typeof b === 'object') {
        const ka = Object.keys(a).sort(), kb = Object.keys(b).sort();
        return same(ka, kb) && ka.every((k) => same(a[k], b[k]));
    }
    return a === b;
}

const dir = process.argv[2];
const cases = fs.readdirSync(dir).filter((f) => f.endsWith('.page.js')).sort();
if (cases.length === 0) {
    console.error('no page scripts written');
    process.exit(1);
}
let passed = 0, failed = 0;
for (const file of cases) {
    const name = file.slice(0, -'.page.js'.length);
    const script = fs.readFileSync(path.join(dir, file), 'utf8');
    const want = JSON.parse(fs.readFileSync(path.join(dir, name + '.want.json'), 'utf8'));
    const context = vm.createContext({ window: {} });
    try {
        vm.runInContext(script, context);
    } catch (e) {
        console.error(`${name}: the script does not run: ${e}`);
        failed++;
        continue;
    }
    for (const [expr, value] of Object.entries(want)) {
        let got;
        try {
            got = vm.runInContext('(' + expr + ')', context);
        } catch (e) {
            got = `<${e}>`;
        }
        if (same(got, value)) {
            passed++;
        } else {
            failed++;
            console.error(`${name}: ${expr}: expected ${JSON.stringify(value)}, got ${JSON.stringify(got)}`);
        }
    }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
