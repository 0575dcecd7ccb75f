// The two switches of a script's fiber in WebAssembly (script_wasm.cpp), linked into the module
// as a library of JavaScript functions it imports. An unwind begun in the call that
// hookkit_fiber_run makes has returned to it by the time that call returns, so the host's side
// sees an ordinary call; the script's side sees hookkit_fiber_suspend return once it is resumed.
mergeInto(LibraryManager.library, {
  $hookkitFiber: {unwinding: false, rewinding: false, entries: {}},

  hookkit_fiber_run__deps: ['$hookkitFiber'],
  hookkit_fiber_run: function(entry, script, rewindData) {
    var call = hookkitFiber.entries[entry];
    if (!call) {
      call = hookkitFiber.entries[entry] = wasmTable.get(entry);
    }
    if (rewindData) {
      hookkitFiber.rewinding = true;
      _asyncify_start_rewind(rewindData);
    }
    call(script);
    if (hookkitFiber.rewinding) {
      throw new Error('hookkit: the script did not rewind to its wait');
    }
    if (!hookkitFiber.unwinding) {
      return 0;
    }
    hookkitFiber.unwinding = false;
    _asyncify_stop_unwind();
    return 1;
  },

  hookkit_fiber_suspend__deps: ['$hookkitFiber'],
  hookkit_fiber_suspend: function(unwindData) {
    if (hookkitFiber.rewinding) {
      hookkitFiber.rewinding = false;
      _asyncify_stop_rewind();
    } else {
      hookkitFiber.unwinding = true;
      _asyncify_start_unwind(unwindData);
    }
  },
});
