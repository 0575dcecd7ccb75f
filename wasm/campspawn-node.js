// Runs a WebAssembly module of the project as a command under node, through the runner: on the
// machine's files, with the process's standard streams, terminals and file mode mask, and its
// exit status.
'use strict';

const fs = require('fs');
const path = require('path');
const tty = require('tty');
const {load} = require('./campspawn-runner.js');

// The module sees the machine's files at their own paths: each folder at the root mounted from
// node (emscripten's NODEFS), its links made again, the current folder the same. The module's
// own /dev and /proc stay.
function mountMachineFiles(module) {
  const FS = module.FS;
  for (const entry of fs.readdirSync('/', {withFileTypes: true})) {
    const at = '/' + entry.name;
    if (['dev', 'proc', 'sys'].includes(entry.name)) {
      continue;
    }
    const exists = FS.analyzePath(at).exists;
    if (entry.isSymbolicLink()) {
      if (!exists) {
        FS.symlink(fs.readlinkSync(at), at);
      }
    } else if (entry.isDirectory()) {
      if (!exists) {
        FS.mkdir(at);
      }
      FS.mount(FS.filesystems.NODEFS, {root: at}, at);
    }
  }
  FS.chdir(process.cwd());
}

function writeAll(fd, chunk) {
  for (let done = 0; done < chunk.length;) {
    try {
      done += fs.writeSync(fd, chunk, done);
    } catch (error) {
      if (error.code !== 'EAGAIN') {
        throw error;
      }
    }
  }
}

// Runs the module `name` (name.js and name.wasm beside this file) with `args`; sets the
// process's exit status to the run's. `options` as the runner's run() takes them.
async function runCommand(name, args, options = {}) {
  const factory = require(path.join(__dirname, name + '.js'));
  const runner = await load(factory, fs.readFileSync(path.join(__dirname, name + '.wasm')));
  const result = await runner.run(args, Object.assign({
    stdout: (chunk) => writeAll(1, chunk),
    stderr: (chunk) => writeAll(2, chunk),
    terminal: {1: tty.isatty(1), 2: tty.isatty(2)},
    umask: process.umask(),
    prepare: mountMachineFiles,
  }, options));
  process.exitCode = result.status;
}

module.exports = {runCommand, mountMachineFiles};
