#!/usr/bin/env node
// campspawn-sim in WebAssembly: the simulator's command line, with the plug-in linked in, under
// node. Takes what the native campspawn-sim takes (see --help) and writes the same.
'use strict';

require('./campspawn-node.js').runCommand('campspawn-sim-module', process.argv.slice(2)).catch((error) => {
  console.error('campspawn-sim:', error);
  process.exitCode = 70;
});
