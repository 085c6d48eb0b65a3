// IndexedDB under the browser build's progress store. Before the program starts, every record of
// the "roadhold" database is read (Module.preRun below holds the start until then); afterwards
// each store call is one readwrite transaction over "prefs" and "saves".
mergeInto(LibraryManager.library, {
  $RoadholdStore__postset:
    "Module['preRun'] = [].concat(Module['preRun'] || [], [function () { RoadholdStore.load(); }]);",
  $RoadholdStore: {
    db: null,
    snapshot: null,
    pending: 0,
    failures: [],
    open: function () {
      return new Promise(function (resolve, reject) {
        if (!globalThis.indexedDB) return reject(new Error('this browser has no IndexedDB'));
        var req = indexedDB.open('roadhold', 1);
        req.onupgradeneeded = function () {
          var db = req.result;
          if (!db.objectStoreNames.contains('prefs')) db.createObjectStore('prefs');
          if (!db.objectStoreNames.contains('saves')) db.createObjectStore('saves');
        };
        req.onsuccess = function () { resolve(req.result); };
        req.onerror = function () { reject(req.error); };
        req.onblocked = function () { reject(new Error('the store is held open by an older page')); };
      });
    },
    readAll: function (db) {
      return new Promise(function (resolve, reject) {
        var out = { prefs: {}, saves: {} };
        var tx = db.transaction(['prefs', 'saves'], 'readonly');
        ['prefs', 'saves'].forEach(function (name) {
          var req = tx.objectStore(name).openCursor();
          req.onsuccess = function () {
            var cursor = req.result;
            if (!cursor) return;
            out[name][cursor.key] = cursor.value;
            cursor.continue();
          };
        });
        tx.oncomplete = function () { resolve(out); };
        tx.onerror = function () { reject(tx.error); };
      });
    },
    load: function () {
      addRunDependency('roadhold-store');
      RoadholdStore.open()
        .then(function (db) {
          RoadholdStore.db = db;
          return RoadholdStore.readAll(db);
        })
        .then(function (snapshot) { RoadholdStore.snapshot = snapshot; },
              function (e) { RoadholdStore.snapshot = { error: 'IndexedDB: ' + (e && e.message || e) }; })
        .then(function () { removeRunDependency('roadhold-store'); });
      // For the page and the tests: writes not yet committed, and the ones the browser refused.
      Module.roadholdStorePending = function () { return RoadholdStore.pending; };
      Module.roadholdStoreFailures = function () { return RoadholdStore.failures.slice(); };
    },
  },

  roadhold_store_snapshot__deps: ['$RoadholdStore', 'malloc'],
  roadhold_store_snapshot: function () {
    var text = JSON.stringify(RoadholdStore.snapshot || { error: 'the store was not read' });
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  roadhold_store_apply__deps: ['$RoadholdStore'],
  roadhold_store_apply: function (json) {
    var writes = JSON.parse(UTF8ToString(json));
    var db = RoadholdStore.db;
    if (!db) return;
    var tx = db.transaction(['prefs', 'saves'], 'readwrite');
    writes.forEach(function (w) {
      if (w.set) tx.objectStore(w.set).put(w.value, w.key);
      else tx.objectStore(w['delete']).delete(w.key);
    });
    RoadholdStore.pending++;
    tx.oncomplete = function () { RoadholdStore.pending--; };
    tx.onabort = tx.onerror = function () {
      if (tx.__counted) return;
      tx.__counted = true;
      RoadholdStore.pending--;
      var why = 'IndexedDB write refused: ' + (tx.error && tx.error.message || 'aborted');
      RoadholdStore.failures.push(why);
      console.error(why);
    };
    // Sooner on disk: the write is one unit and nothing else joins it.
    if (tx.commit) tx.commit();
  },
});
