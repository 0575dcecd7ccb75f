// Runs a module of the build through the runner: node run_module.js DIR NAME [ARGS...] runs
// DIR/NAME.js and NAME.wasm with ARGS, writes its output and takes its exit status. A module
// that crashes exits with status 3, after a line saying so.
'use strict';

const fs = require('fs');
const path = require('path');

async function main() {
  const [dir, name, ...args] = process.argv.slice(2);
  const {load} = require(path.resolve(dir, 'campspawn-runner.js'));
  const runner = await load(require(path.resolve(dir, name + '.js')), fs.readFileSync(path.resolve(dir, name + '.wasm')));
  const run = await runner.run(args, {cooldownMinutes: 0, program: name});
  process.stdout.write(run.stdout);
  process.stderr.write(run.stderr);
  process.exitCode = run.status;
}

main().catch((error) => {
  console.log('crashed:', String(error));
  process.exitCode = 3;
});
