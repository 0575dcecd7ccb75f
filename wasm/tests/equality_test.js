// The modules under node give what the native programs give. Every scenario of a folder, played
// by the simulator's module (through the runner) and by the native simulator, gives the same exit
// status, standard error, timeline (but for the CPU times the summary reports, this machine's),
// event log, map and replay page; so do help, listings and bad input. The soak's module, for every
// variant, gives the same status, figures, timeline and event log as that variant's native soak.
// And the node command, run as a process, writes what the native command writes, on the
// machine's own files.
//
// node equality_test.js --module DIR --native-sim PATH --soak-module DIR --native-soaks DIR
//                       --scenarios DIR --work DIR --variants "6 8 ..." --soak-frames N
'use strict';

const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}

let failures = 0;
function fail(what) {
  failures += 1;
  console.log('FAIL ' + what);
}

// The summary's CPU figures are the machine's timing, the one thing a run may not repeat.
function withoutCpuTimes(text) {
  return text.replace(/^( {2}plug-in CPU\/frame: {2}median )[0-9.]+ us, 99th percentile [0-9.]+ us/gm, '$1-');
}

// Fails, naming the first line that differs, unless the two are the same.
function compare(what, expected, got) {
  if (Buffer.isBuffer(expected) || expected instanceof Uint8Array) {
    expected = Buffer.from(expected).toString('latin1');
    got = got === null ? null : Buffer.from(got).toString('latin1');
  }
  if (got === null) {
    fail(`${what}: not written`);
    return;
  }
  if (expected === got) {
    return;
  }
  const a = expected.split('\n'), b = got.split('\n');
  let line = 0;
  while (line < a.length && a[line] === b[line]) {
    line += 1;
  }
  fail(`${what}: line ${line + 1} differs\n  native: ${JSON.stringify(a[line])}\n  module: ${JSON.stringify(b[line])}`);
}

function requireFile(file, how) {
  if (!fs.existsSync(file)) {
    console.log(`${file} is missing: ${how}`);
    process.exit(1);
  }
}

async function main() {
  const native = path.resolve(options['native-sim']);
  const nativeSoaks = path.resolve(options['native-soaks']);
  const buildNative = 'build the native simulator first (cmake --preset default && cmake --build --preset default)';
  requireFile(native, buildNative);
  const {load} = require(path.resolve(options.module, 'campspawn-runner.js'));
  const {mountMachineFiles} = require(path.resolve(options.module, 'campspawn-node.js'));
  const loadModule = (dir, name) =>
    load(require(path.resolve(dir, name + '.js')), fs.readFileSync(path.resolve(dir, name + '.wasm')));
  const sim = await loadModule(options.module, 'campspawn-sim-module');
  const work = path.resolve(options.work);
  fs.rmSync(work, {recursive: true, force: true});

  // Every scenario, with every output to a file: the runs' own folders, so the lines that name an
  // output file name the same one.
  const scenarios = fs.readdirSync(options.scenarios).filter((name) => name.endsWith('.json')).sort();
  const outputs = ['events.jsonl', 'map.svg', 'replay.html'];
  for (const name of scenarios) {
    const scenario = path.resolve(options.scenarios, name);
    const args = [scenario, '--json', outputs[0], '--map', outputs[1], '--replay', outputs[2]];
    const nativeDir = path.join(work, name, 'native'), moduleDir = path.join(work, name, 'module');
    fs.mkdirSync(nativeDir, {recursive: true});
    fs.mkdirSync(moduleDir, {recursive: true});
    const expected = spawnSync(native, args, {cwd: nativeDir, encoding: 'latin1'});
    const got = await sim.run(args, {
      prepare(module) {
        const FS = module.FS;
        FS.mkdirTree(path.dirname(scenario));
        FS.writeFile(scenario, fs.readFileSync(scenario));
        FS.mkdirTree(moduleDir);
        FS.chdir(moduleDir);
      },
    });
    compare(`${name}: exit status`, String(expected.status), String(got.status));
    compare(`${name}: standard error`, expected.stderr, got.stderr);
    compare(`${name}: timeline`, withoutCpuTimes(expected.stdout), withoutCpuTimes(got.stdout));
    for (const output of outputs) {
      compare(`${name}: ${output}`, fs.readFileSync(path.join(nativeDir, output)), got.readFile(output));
    }
  }

  // The command line's other paths, on the machine's files: those a run given no variant ends
  // itself (help, listings, bad arguments and files), and a refused scenario.
  const missing = path.join(work, 'no-such-file.json');
  const lines = [['--help'], ['--help', 'scenario'], ['--version'], ['--list-sites', 'swamp', 'Bandito'],
                 ['--list-sites', 'near', '1400', '-1400', '400'], ['--frob'], [missing],
                 [path.resolve(options.scenarios, scenarios[0]), '--json', '-', '--map', '-']];
  for (const args of lines) {
    const expected = spawnSync(native, args, {encoding: 'latin1'});
    const got = await sim.run(args, {prepare: mountMachineFiles});
    const what = args.map((arg) => path.basename(arg)).join(' ');
    compare(`${what}: exit status`, String(expected.status), String(got.status));
    compare(`${what}: standard output`, expected.stdout, got.stdout);
    compare(`${what}: standard error`, expected.stderr, got.stderr);
  }

  // The node command on the machine's files, an output on its standard output and the timeline on
  // its standard error, against the native command's.
  const command = path.resolve(options.module, 'campspawn-sim.js');
  const scenario = path.resolve(options.scenarios, scenarios[0]);
  for (const output of ['--json', '--map']) {
    const args = [scenario, output, '-'];
    const expected = spawnSync(native, args, {encoding: 'latin1'});
    const got = spawnSync(process.execPath, [command].concat(args), {encoding: 'latin1'});
    compare(`the node command ${output} -: exit status`, String(expected.status), String(got.status));
    compare(`the node command ${output} -: standard output`, expected.stdout, got.stdout);
    compare(`the node command ${output} -: standard error`, withoutCpuTimes(expected.stderr), withoutCpuTimes(got.stderr));
  }
  const written = path.join(work, 'command', 'events.jsonl');
  fs.mkdirSync(path.dirname(written), {recursive: true});
  execFileSync(process.execPath, [command, scenario, '--json', written], {stdio: 'ignore'});
  compare('the node command --json FILE', execFileSync(native, [scenario, '--json', '-'], {stdio: ['ignore', 'pipe', 'ignore']}),
          fs.readFileSync(written));
  const mode = (fs.statSync(written).mode & 0o777).toString(8), umask = (0o666 & ~process.umask()).toString(8);
  compare('the node command --json FILE: its mode', umask, mode);

  // The soak of every variant.
  const soak = await loadModule(options['soak-module'], 'campspawn-soak-module');
  const frames = options['soak-frames'];
  for (const hours of options.variants.split(/[ ;]+/)) {
    const program = path.join(nativeSoaks, `campspawn-soak-${hours}h`);
    requireFile(program, buildNative);
    const dir = path.join(work, `soak-${hours}h`);
    fs.mkdirSync(path.join(dir, 'native'), {recursive: true});
    fs.mkdirSync(path.join(dir, 'module'), {recursive: true});
    const args = ['--seed', '1', '--frames', frames, '--json', 'events.jsonl', '--timeline', 'timeline.txt'];
    const expected = spawnSync(program, args, {cwd: path.join(dir, 'native'), encoding: 'latin1'});
    const got = await soak.run(args, {
      cooldownMinutes: hours * 60,
      program,
      prepare(module) {
        module.FS.mkdirTree(path.join(dir, 'module'));
        module.FS.chdir(path.join(dir, 'module'));
      },
    });
    const withoutTime = (text) => text.replace(/; [0-9.]+ s$/m, '');
    const what = `soak ${hours}h`;
    compare(`${what}: exit status`, String(expected.status), String(got.status));
    compare(`${what}: figures`, withoutTime(expected.stdout), withoutTime(got.stdout));
    compare(`${what}: standard error`, expected.stderr, got.stderr);
    compare(`${what}: event log`, fs.readFileSync(path.join(dir, 'native', 'events.jsonl')), got.readFile('events.jsonl'));
    const timeline = got.readFile('timeline.txt');
    compare(`${what}: timeline`, withoutCpuTimes(fs.readFileSync(path.join(dir, 'native', 'timeline.txt'), 'latin1')),
            timeline === null ? null : withoutCpuTimes(Buffer.from(timeline).toString('latin1')));
  }

  console.log(failures === 0 ? `same answers: ${scenarios.length} scenarios, ${lines.length} other command lines, the node command, the soak of ${options.variants}`
                             : `${failures} difference(s)`);
  process.exitCode = failures === 0 ? 0 : 1;
}

main().catch((error) => {
  console.log('FAIL', error);
  process.exitCode = 1;
});
