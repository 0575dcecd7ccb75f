// Runs the simulator's WebAssembly module (or the soak's): its command line, once per run, on a
// fresh instance of the module compiled once. Plain JavaScript with nothing of node's, for node
// (campspawn-node.js) and for a web page alike: in a page, load the module's .js file, then this
// one, and use the global CampspawnRunner; in node, require() it.
//
//   const runner = await CampspawnRunner.load(createCampspawnSim, wasmBytes);
//   const run = await runner.runScenario('my.json', scenarioText, ['--json', '-']);
//   run.status     // the exit status: 0 done, 1 could not run, 2 bad input, 3 cut at the limit
//   run.stdout     // standard output as text: the timeline, or with "-" that output
//   run.stderr     // standard error as text: errors and warnings, one a line
//   run.readFile('events.jsonl')   // a file the run wrote, as bytes (null if none)
//
// The simulator's instance serves one variant, named in the scenario. A run first plays the
// command line on an instance given no variant, the probe: it reads the arguments and the
// scenario as the run does and stops where the plug-in is chosen, naming the variant; then a
// fresh instance given that variant's cooldown plays it. A probe that ends before that point
// (help, a listing, a bad argument or file) is the whole run. The soak's module is run with the
// cooldown given (options.cooldownMinutes).
(function (root, define) {
  'use strict';
  if (typeof module === 'object' && module.exports) {
    module.exports = define();
  } else {
    root.CampspawnRunner = define();
  }
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // Bytes written to a standard stream: kept, or handed on to `sink` in chunks (at each line or
  // carriage return for a terminal, so a progress line shows as it is drawn).
  class Stream {
    constructor(sink, terminal) {
      this.sink = sink;
      this.terminal = terminal;
      this.bytes = new Uint8Array(4096);
      this.length = 0;
      this.kept = [];
    }
    put(byte) {
      if (this.length === this.bytes.length) {
        this.flush();
      }
      this.bytes[this.length++] = byte;
      if (this.terminal && this.sink && (byte === 10 || byte === 13)) {
        this.flush();
      }
    }
    flush() {
      if (this.length === 0) {
        return;
      }
      const chunk = this.bytes.slice(0, this.length);
      this.length = 0;
      if (this.sink) {
        this.sink(chunk);
      } else {
        this.kept.push(chunk);
      }
    }
    // Everything kept, as text.
    text() {
      this.flush();
      const decoder = new TextDecoder();
      return this.kept.map((chunk) => decoder.decode(chunk, {stream: true})).join('') + decoder.decode();
    }
  }

  const kMinutesPerHour = 60;

  class Runner {
    constructor(factory, wasm) {
      this.factory = factory;
      this.wasm = wasm;
    }

    // Runs the command line with `args` (the program's name not among them). Options, each
    // optional:
    //   stdout, stderr    functions given each chunk of bytes written, as a Uint8Array; without
    //                     one, the run's result holds the stream's text
    //   terminal          {1: bool, 2: bool}: which of standard output and error is a terminal
    //   umask             the file mode mask, as a process inherits it (default 0o022)
    //   prepare(module)   called on each instance before its main runs: its files are
    //                     module.FS (emscripten's), with module.FS.filesystems.NODEFS in node
    //   cooldownMinutes   the variant's cooldown, for a module whose variant the caller chooses
    //   program           the program's name, its argv[0]
    // Resolves to {status, stdout, stderr, readFile(path), variantHours}. A crash of the module
    // rejects, with its error.
    async run(args, options = {}) {
      let cooldownMinutes = options.cooldownMinutes;
      if (cooldownMinutes === undefined) {
        const probe = await this.runOnce(args, Object.assign({}, options, {stdout: undefined, stderr: undefined}), 0);
        if (probe.module.variantHours === undefined) {
          // The probe's run was the whole run: its output is the run's.
          return this.finish(probe, options);
        }
        cooldownMinutes = probe.module.variantHours * kMinutesPerHour;
      }
      return this.finish(await this.runOnce(args, options, cooldownMinutes), options);
    }

    // Runs a scenario given as text, under the file name `name` (which the timeline shows), with
    // further arguments after it.
    async runScenario(name, text, args = [], options = {}) {
      const prepare = options.prepare;
      return this.run([name].concat(args), Object.assign({}, options, {
        prepare(module) {
          const slash = name.lastIndexOf('/');
          if (slash > 0) {
            module.FS.mkdirTree(name.slice(0, slash));
          }
          module.FS.writeFile(name, text);
          if (prepare) {
            prepare(module);
          }
        },
      }));
    }

    async runOnce(args, options, cooldownMinutes) {
      const terminal = options.terminal || {};
      const stdout = new Stream(options.stdout, Boolean(terminal[1]));
      const stderr = new Stream(options.stderr, Boolean(terminal[2]));
      const wasm = this.wasm;
      const module = await this.factory({
        cooldownMinutes,
        terminal,
        umask: options.umask === undefined ? 0o022 : options.umask,
        thisProgram: options.program || 'campspawn-sim',
        noInitialRun: true,
        instantiateWasm(imports, receiveInstance) {
          WebAssembly.instantiate(wasm, imports).then((instance) => receiveInstance(instance, wasm));
          return {};
        },
        // An exit ends the run, not the process that runs the module.
        quit(status, toThrow) {
          throw toThrow;
        },
        stdin: () => null,
        stdout: (byte) => stdout.put(byte),
        stderr: (byte) => stderr.put(byte),
        preRun: [(instance) => options.prepare && options.prepare(instance)],
      });
      const status = module.callMain(args.slice());  // some emscripten releases change the list
      stdout.flush();
      stderr.flush();
      return {status, module, stdout, stderr};
    }

    finish(run, options) {
      if (options.stdout) {
        run.stdout.kept.forEach((chunk) => options.stdout(chunk));
      }
      if (options.stderr) {
        run.stderr.kept.forEach((chunk) => options.stderr(chunk));
      }
      const module = run.module;
      return {
        status: run.status,
        stdout: options.stdout ? '' : run.stdout.text(),
        stderr: options.stderr ? '' : run.stderr.text(),
        variantHours: module.variantHours,
        readFile(path) {
          try {
            return module.FS.readFile(path);
          } catch (error) {
            return null;
          }
        },
      };
    }
  }

  // A runner of the module whose .js file defines `factory`, from the bytes of its .wasm file
  // (or the module compiled already). Compiles it once.
  async function load(factory, wasm) {
    const compiled = wasm instanceof WebAssembly.Module ? wasm : await WebAssembly.compile(wasm);
    return new Runner(factory, compiled);
  }

  return {load};
});
