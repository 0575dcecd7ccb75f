// The CPU time of the simulator's WebAssembly module playing a scenario RUNS times in this node
// process: compiled once, each run on a fresh instance (a probe instance first, as the runner
// always does), its output discarded. Prints the CPU seconds of the compile and of a run (their
// mean). Used by scripts/bench-wasm.sh.
// Usage: node wasm_runs.js MODULE_DIR SCENARIO RUNS
'use strict';

const fs = require('fs');
const path = require('path');

async function main() {
  const [dir, scenario, runs] = process.argv.slice(2);
  const {load} = require(path.resolve(dir, 'campspawn-runner.js'));
  const {mountMachineFiles} = require(path.resolve(dir, 'campspawn-node.js'));
  const cpu = (since) => {
    const used = process.cpuUsage(since);
    return (used.user + used.system) / 1e6;
  };
  const compiling = process.cpuUsage();
  const runner = await load(require(path.resolve(dir, 'campspawn-sim-module.js')),
                            fs.readFileSync(path.resolve(dir, 'campspawn-sim-module.wasm')));
  const compile = cpu(compiling);
  const running = process.cpuUsage();
  for (let i = 0; i < Number(runs); ++i) {
    const run = await runner.run([path.resolve(scenario)], {prepare: mountMachineFiles, stdout: () => {}});
    if (run.status !== 0) {
      throw new Error(`${scenario}: exit status ${run.status}: ${run.stderr}`);
    }
  }
  console.log(`${compile.toFixed(3)} ${(cpu(running) / Number(runs)).toFixed(4)}`);
}

main().catch((error) => {
  console.error('wasm_runs:', error);
  process.exitCode = 1;
});
