// IndexedDB under the browser build's progress store. Before the program starts, every record of
// the "roadhold" database is read (Module.preRun below holds the start until then); afterwards
// each store call is one readwrite transaction over "prefs" and "saves".
//
// One tab at a time plays a profile: the page takes the lock "roadhold-profile" before it reads
// the store and holds it until it closes, so a second tab waits (saying so) and starts from what
// the first one saved, instead of both writing over each other's records.
mergeInto(LibraryManager.library, {
  $RoadholdStore__postset:
    "Module['preRun'] = [].concat(Module['preRun'] || [], [function () { RoadholdStore.load(); }]);",
  $RoadholdStore: {
    db: null,
    closed: '',  // why the connection is gone, once the browser took it away
    snapshot: null,
    pending: 0,
    failures: [],
    refused: [],  // failures not yet taken by the program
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
    // Clearing the site's data, or another page deleting the database, takes the connection away.
    watch: function (db) {
      db.onclose = function () {
        RoadholdStore.closed = "the site's storage was cleared or closed by the browser";
      };
      db.onversionchange = function () {
        RoadholdStore.closed = 'the store was deleted or upgraded by another page';
        db.close();
      };
    },
    describe: function (e) {
      if (!e) return '';
      if (!e.name) return String(e.message || e);
      return e.name + (e.message ? ': ' + e.message : '');
    },
    refuse: function (keys, why) {
      var line = keys + ' - IndexedDB write refused: ' + why;
      RoadholdStore.failures.push(line);
      RoadholdStore.refused.push(line);
      console.error(line);
    },
    say: function (text) {
      var status = globalThis.document && document.getElementById('status');
      if (status) status.textContent = text;
    },
    start: function () {
      RoadholdStore.open()
        .then(function (db) {
          RoadholdStore.db = db;
          RoadholdStore.watch(db);
          return RoadholdStore.readAll(db);
        })
        .then(function (snapshot) { RoadholdStore.snapshot = snapshot; },
              function (e) { RoadholdStore.snapshot = { error: 'IndexedDB: ' + (e && e.message || e) }; })
        .then(function () { removeRunDependency('roadhold-store'); });
    },
    load: function () {
      addRunDependency('roadhold-store');
      // For the page and the tests: writes not yet committed, and the ones the browser refused.
      Module.roadholdStorePending = function () { return RoadholdStore.pending; };
      Module.roadholdStoreFailures = function () { return RoadholdStore.failures.slice(); };
      var locks = globalThis.navigator && navigator.locks;
      if (!locks || !locks.request) {
        console.warn('this browser has no Web Locks: a second tab of the game could write over this one');
        RoadholdStore.start();
        return;
      }
      // Held until the page goes: the promise the callback returns never settles.
      var hold = function () {
        RoadholdStore.start();
        return new Promise(function () {});
      };
      locks.request('roadhold-profile', { ifAvailable: true }, function (lock) {
        if (lock) return hold();
        RoadholdStore.say('Roadhold is open in another tab. It starts here once that tab is closed.');
        console.warn('the profile is in use by another tab; waiting for it to close');
        locks.request('roadhold-profile', function () {
          RoadholdStore.say('Loading...');
          return hold();
        });
      });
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

  // 0 once the browser has the transaction, else a malloc'ed reason: it never throws into the
  // frame loop. A transaction the browser aborts later is kept for roadhold_store_take_refused.
  roadhold_store_apply__deps: ['$RoadholdStore', 'malloc'],
  roadhold_store_apply: function (json) {
    var writes = JSON.parse(UTF8ToString(json));
    var keys = writes.map(function (w) { return w.key; }).join(' + ');
    var reason = function (text) {
      var size = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(size);
      stringToUTF8(text, ptr, size);
      return ptr;
    };
    var db = RoadholdStore.db;
    if (!db) return reason('the store is not open');
    if (RoadholdStore.closed) return reason(RoadholdStore.closed);
    var tx;
    try {
      tx = db.transaction(['prefs', 'saves'], 'readwrite');
      writes.forEach(function (w) {
        if (w.set) tx.objectStore(w.set).put(w.value, w.key);
        else tx.objectStore(w['delete']).delete(w.key);
      });
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) { /* already over */ }
      var why = RoadholdStore.describe(e);
      console.error(keys + ' - IndexedDB: ' + why);
      return reason(why);
    }
    RoadholdStore.pending++;
    var settled = false;
    tx.oncomplete = function () {
      if (settled) return;
      settled = true;
      RoadholdStore.pending--;
    };
    tx.onabort = tx.onerror = function () {
      if (settled) return;
      settled = true;
      RoadholdStore.pending--;
      RoadholdStore.refuse(keys, RoadholdStore.describe(tx.error) || 'aborted');
    };
    // Sooner on disk: the write is one unit and nothing else joins it.
    try {
      if (tx.commit) tx.commit();
    } catch (ignored) { /* the browser commits it on its own */ }
    return 0;
  },

  // The refusals since the last call as a malloc'ed JSON list, or 0 when there were none.
  roadhold_store_take_refused__deps: ['$RoadholdStore', 'malloc'],
  roadhold_store_take_refused: function () {
    if (!RoadholdStore.refused.length) return 0;
    var text = JSON.stringify(RoadholdStore.refused);
    RoadholdStore.refused = [];
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },
});
