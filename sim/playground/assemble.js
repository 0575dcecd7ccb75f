// Makes the playground page, one file: page.html with its style and scripts (the replay page's
// view.js among them), the simulator's module (its JavaScript and, as base64, its WebAssembly),
// the runner and the shipped scenarios put in at their markers.
// Usage: node assemble.js OUT PAGE STYLE VIEW SCRIPT MODULE_JS MODULE_WASM RUNNER_JS SCENARIO...
'use strict';

const fs = require('fs');
const path = require('path');

const [out, page, style, view, script, moduleJs, moduleWasm, runnerJs, ...scenarios] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');

// Text inside a script element must not end it early.
function scriptText(file) {
  const text = read(file);
  if (/<\/script/i.test(text)) {
    throw new Error(file + ' holds "</script", which would end its script element');
  }
  return text;
}

const shipped = {};
for (const file of scenarios) {
  shipped[path.basename(file)] = read(file);
}
const parts = {
  '@PLAYGROUND_STYLE@': read(style),
  '@MODULE_BASE64@': fs.readFileSync(moduleWasm).toString('base64').replace(/.{1,100}/g, '$&\n'),
  // '<' as an escape, which JSON.parse reads back, so no scenario's text can end the element.
  '@SCENARIOS_JSON@': JSON.stringify(shipped).replace(/</g, '\\u003c'),
  '@MODULE_SCRIPT@': scriptText(moduleJs),
  '@RUNNER_SCRIPT@': scriptText(runnerJs),
  '@VIEW_SCRIPT@': scriptText(view),
  '@PLAYGROUND_SCRIPT@': scriptText(script),
};
// Each marker once, filled in order, the text put in never searched for the markers after it.
let html = read(page);
let from = 0;
for (const [marker, text] of Object.entries(parts)) {
  const at = html.indexOf(marker, from);
  if (at < 0) {
    throw new Error(page + ' lacks ' + marker + ' after the markers before it');
  }
  html = html.slice(0, at) + text + html.slice(at + marker.length);
  from = at + text.length;
}
fs.writeFileSync(out + '.tmp', html);
fs.renameSync(out + '.tmp', out);
