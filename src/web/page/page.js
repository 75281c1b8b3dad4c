// The page around the module: the link, the panel, the buttons, and window.quillfen.
//
// The module (quillfen.js) draws the frame, keeps the scene and reports its figures as
// quillfen-frame does; this script reads the link's scene into it, shows the figures
// after every frame, keeps the link current, passes pointer events on, and turns the
// buttons into the same changes the keys and the right button make. Everything a link
// holds is someone else's input: it is only ever shown as text, quoted by the module.
//
// Path mode shows a whole path instead of one curve: its data pasted into the panel or
// one of the sample glyphs (samples.js), Q dragged over it, and quillfen-path's answer.
// The module keeps the path and Q; the link holds them as #path=DATA&q=X,Y.
'use strict';

var quillfenPage = (function () {
  var ZOOM_STEP = 2;
  var TOUCH_REACH_CSS_PIXELS = 24;  // how far from a fingertip a point may be and still be taken

  var module = null;
  var api = { ready: false, frames: 0, figures: figures, setScene: setScene, drawNow: drawNow,
              trace: trace, setStep: setStep, effortMap: effortMapState,
              setEffortMap: setEffortMap, effortPixel: effortPixel,
              mode: currentMode, setMode: setMode, pathFigures: pathFigures, setPath: setPath };
  // The step shown: 0 before the first split, the search's expansions at its end.
  Object.defineProperty(api, 'step', { enumerable: true, get: function () { return shownStep(); } });
  window.quillfen = api;

  function $(id) { return document.getElementById(id); }

  // ---- the module's report and texts ----

  // Hands `text` to a module function as (pointer, byte length): a NUL inside the text
  // does not cut it short.
  function withModuleText(text, use) {
    var length = module.lengthBytesUTF8(text);
    var ptr = module._malloc(length + 1);
    if (!ptr) return null;
    try {
      module.stringToUTF8(text, ptr, length + 1);
      return use(ptr, length);
    } finally {
      module._free(ptr);
    }
  }

  // One number as quillfen-frame prints it.
  function numberText(v) {
    return module.UTF8ToString(module._qf_format_number(v));
  }

  // Someone else's text in quotes, escaped as every Quillfen message escapes it.
  function quoted(text) {
    var q = withModuleText(text, function (ptr, length) {
      return module.UTF8ToString(module._qf_quote(ptr, length));
    });
    return q === null ? '(a text too long to show)' : q;
  }

  // The keys and values quillfen-frame --exact prints for the scene last set, whether
  // or not a frame has shown it yet.
  function figures() {
    if (!module) return null;
    return JSON.parse(module.UTF8ToString(module._qf_report()));
  }

  function flatPoints(f) {
    return f.points.reduce(function (all, p) { return all.concat(p); }, []);
  }

  function outlinesHidden() {
    return module._qf_outlines_hidden() !== 0;
  }

  // ---- the link ----

  function linkHash(f) {
    var hash = '#points=' + flatPoints(f).map(numberText).join(',');
    if (f.shape === 'box') hash += '&shape=box';
    if (outlinesHidden()) hash += '&outlines=hidden';
    if (comparing()) hash += '&compare=1';
    return hash;
  }

  // The path's data as given, percent-encoded but for the commas that separate numbers.
  function pathLinkHash() {
    var hash = '#path=' + encodeURIComponent(pathText()).replace(/%2C/g, ',') +
               '&q=' + numberText(module._qf_path_query_x()) + ',' +
               numberText(module._qf_path_query_y());
    if (outlinesHidden()) hash += '&outlines=hidden';
    return hash;
  }

  // The link of what the page shows now.
  function currentLink() {
    return currentMode() === 'path' ? pathLinkHash() : linkHash(figures());
  }

  // Chromium ignores history changes beyond about 200 in 10 seconds, and a drag draws 60
  // frames a second: the link follows at most every LINK_INTERVAL_MS, and the last
  // change always lands.
  var LINK_INTERVAL_MS = 100;
  var linkTimer = null;
  var linkPending = null;
  var linkWritten = 0;
  // The address's hash as this page last opened or wrote it. When the address holds
  // anything else, someone navigated and the hashchange is on its way: that link wins,
  // and the page writes nothing over it.
  var knownHash = null;
  // While a bad link stays in the address bar: the link of the scene shown in its place.
  // Once the scene is another, the address follows it again and the warning goes.
  var sceneInPlaceOfBadLink = null;

  function writeLink() {
    linkTimer = null;
    if (linkPending !== null && window.location.hash === knownHash &&
        window.location.hash !== linkPending) {
      history.replaceState(null, '', linkPending);
      knownHash = window.location.hash;
    }
    linkPending = null;
    linkWritten = performance.now();
  }

  function keepLinkCurrent(hash) {
    if (sceneInPlaceOfBadLink !== null) {
      if (hash === sceneInPlaceOfBadLink) return;
      sceneInPlaceOfBadLink = null;
      showMessage('');
    }
    linkPending = hash;
    if (linkTimer !== null) return;
    var wait = linkWritten + LINK_INTERVAL_MS - performance.now();
    if (wait <= 0)
      writeLink();
    else
      linkTimer = setTimeout(writeLink, wait);
  }

  function dropPendingLink() {
    if (linkTimer !== null) clearTimeout(linkTimer);
    linkTimer = null;
    linkPending = null;
  }

  // The link's scene as {points, box, hidden}, or {error}. Parameters are split by hand:
  // URLSearchParams would read '+' as a space and let "+5" through as a number. A key
  // given twice is refused, as quillfen-frame refuses an option given twice.
  function readHash(hash) {
    var scene = { points: null, box: false, hidden: false, path: null, q: null,
                  compare: false };
    var body = hash.replace(/^#/, '');
    if (body === '') return scene;
    var fields = body.split('&');
    var seen = {};
    for (var i = 0; i < fields.length; ++i) {
      var eq = fields[i].indexOf('=');
      var rawKey = eq < 0 ? fields[i] : fields[i].slice(0, eq);
      var raw = eq < 0 ? '' : fields[i].slice(eq + 1);
      var key, value;
      try {
        key = decodeURIComponent(rawKey);
      } catch (e) {
        return { error: 'a setting\'s name is not properly encoded: ' + quoted(rawKey) };
      }
      try {
        value = decodeURIComponent(raw);
      } catch (e) {
        return { error: 'the link\'s ' + quoted(key) + ' is not properly encoded' };
      }
      if (key === '') continue;
      if (Object.prototype.hasOwnProperty.call(seen, key))
        return { error: quoted(key) + ' is given twice' };
      seen[key] = true;
      if (key === 'points') {
        scene.points = value;
      } else if (key === 'path') {
        scene.path = value;
      } else if (key === 'q') {
        scene.q = value;
      } else if (key === 'shape') {
        if (value !== 'capsule' && value !== 'box')
          return { error: 'shape must be capsule or box, not ' + quoted(value) };
        scene.box = value === 'box';
      } else if (key === 'outlines') {
        if (value !== 'shown' && value !== 'hidden')
          return { error: 'outlines must be shown or hidden, not ' + quoted(value) };
        scene.hidden = value === 'hidden';
      } else if (key === 'compare') {
        if (value !== '1' && value !== '0')
          return { error: 'compare must be 1 or 0, not ' + quoted(value) };
        scene.compare = value === '1';
      } else {
        return { error: 'unknown setting in the link: ' + quoted(key) };
      }
    }
    if (scene.path !== null && scene.points !== null)
      return { error: 'points and path do not go together' };
    if (scene.path !== null && seen.shape)
      return { error: 'shape is a setting of a curve, not of a path' };
    if (scene.path !== null && seen.compare)
      return { error: 'compare is a setting of a curve, not of a path' };
    if (scene.q !== null && scene.path === null)
      return { error: 'q is the query point of a path, and the link holds no path' };
    return scene;
  }

  // Hands text to the module's scene reader; returns its message, '' on success.
  function openSceneText(text, box, hidden) {
    var message = withModuleText(text, function (ptr, length) {
      return module.UTF8ToString(
          module._qf_set_scene_text(ptr, length, box ? 1 : 0, hidden ? 1 : 0));
    });
    return message === null ? 'the scene text is too long' : message;
  }

  function showMessage(text) {
    var el = $('message');
    el.textContent = text;
    el.hidden = text === '';
  }

  function hashOf(url) {
    var at = url.indexOf('#');
    return at < 0 ? '' : url.slice(at);
  }

  // Opens a link's scene. A link that holds none opens the default scene, says why, and
  // stays in the address bar to be mended until the scene changes.
  function openLink(hash) {
    dropPendingLink();
    knownHash = hash;
    var scene = readHash(hash);
    var error = scene.error || '';
    if (!error && scene.path !== null) {
      openPathLink(scene);
      return;
    }
    enterMode('curve');
    if (!error && scene.points !== null) {
      error = openSceneText(scene.points, scene.box, scene.hidden);
      if (error) error = 'the link\'s points: ' + error;
    } else if (!error) {
      module._qf_reset();
      module._qf_set_flags(scene.box ? 1 : 0, scene.hidden ? 1 : 0);
    }
    module._qf_set_compare(!error && scene.compare ? 1 : 0);
    showCompare();
    if (error) {
      module._qf_reset();
      module._qf_set_flags(0, 0);
      showMessage('This link holds no scene Quillfen can open (' + error +
                  '); showing the default scene.');
      sceneInPlaceOfBadLink = currentLink();
    } else {
      showMessage('');
      sceneInPlaceOfBadLink = null;
    }
    module._qf_invalidate();
  }

  // ---- path mode ----

  function currentMode() {
    return module && module._qf_mode() === 1 ? 'path' : 'curve';
  }

  function pathText() {
    return module.UTF8ToString(module._qf_path_text());
  }

  // Hands path data to the module; returns '' or the reader's message (the last path
  // read stays).
  function readPathText(text) {
    var message = withModuleText(text, function (ptr, length) {
      return module.UTF8ToString(module._qf_set_path_text(ptr, length));
    });
    return message === null ? 'the path data is too long' : message;
  }

  function showPathMessage(text) {
    var el = $('path-message');
    el.textContent = text;
    el.hidden = text === '';
  }

  // Switches the module and the panel; the first time, the first sample is read.
  function enterMode(mode) {
    if (mode === 'path') stopPlaying();
    if (mode === 'path' && effort.on) setEffortMap(false);  // the map is the curve's
    if (mode === 'path' && pathText() === '') readPathText(quillfenSamples.samples[0].path);
    module._qf_set_mode(mode === 'path' ? 1 : 0);  // a path leaves the compare view
    showCompare();
    document.body.classList.toggle('path-mode', mode === 'path');
    pressed('mode-curve', mode !== 'path');
    pressed('mode-path', mode === 'path');
    if (mode === 'path' && document.activeElement !== $('path-data')) $('path-data').value = pathText();
  }

  // Data from the panel or a sample: drawn if it reads, else the reader's message beside
  // it and the last path stays.
  function applyPathText(text) {
    var error = readPathText(text);
    showPathMessage(error ? 'This path data cannot be read: ' + error + '. The last path read stays.' : '');
    return error;
  }

  // A link's path and Q. A path that does not read opens the first sample in its place,
  // Q that does not read the middle of the path; both say why.
  function openPathLink(scene) {
    enterMode('path');
    var problems = [];
    var error = readPathText(scene.path);
    if (error) {
      readPathText(quillfenSamples.samples[0].path);
      problems.push('the link\'s path: ' + error);
    }
    if (scene.q !== null && !error) {
      var qError = withModuleText(scene.q, function (ptr, length) {
        return module.UTF8ToString(module._qf_set_path_query_text(ptr, length));
      });
      if (qError === null) qError = 'too long';
      if (qError) {
        module._qf_reset();
        problems.push('the link\'s q: ' + qError);
      }
    }
    module._qf_set_flags(figures().shape === 'box' ? 1 : 0, scene.hidden ? 1 : 0);
    $('path-data').value = pathText();
    showPathMessage('');
    if (problems.length > 0) {
      showMessage('This link holds no path Quillfen can open (' + problems.join('; ') +
                  '); showing ' + (error ? 'a sample glyph' : 'Q in the middle of the path') + '.');
      sceneInPlaceOfBadLink = pathLinkHash();
    } else {
      showMessage('');
      sceneInPlaceOfBadLink = null;
    }
    module._qf_invalidate();
  }

  // window.quillfen.pathFigures: quillfen-path's answer for the path and Q last set
  // ({segment, command, t, x, y, distance} as `nearest`) and what the query cost.
  function pathFigures() {
    if (!module) return null;
    return JSON.parse(module.UTF8ToString(module._qf_path_report()));
  }

  // window.quillfen.setMode: 'curve' or 'path'.
  function setMode(mode) {
    if (!module) throw new Error('quillfen: not loaded yet');
    if (mode !== 'curve' && mode !== 'path')
      throw new TypeError('quillfen.setMode: mode must be "curve" or "path"');
    enterMode(mode);
  }

  // window.quillfen.setPath: path data and, if given, Q as [x, y]; switches to path
  // mode. Throws with the reader's message when the data does not read.
  function setPath(data, q) {
    if (!module) throw new Error('quillfen: not loaded yet');
    if (typeof data !== 'string') throw new TypeError('quillfen.setPath: the path data must be a string');
    enterMode('path');
    var error = readPathText(data);
    if (error) throw new SyntaxError('quillfen.setPath: ' + error);
    $('path-data').value = pathText();
    showPathMessage('');
    if (q !== undefined) {
      if (!Array.isArray(q) || q.length !== 2 || !q.every(Number.isFinite))
        throw new TypeError('quillfen.setPath: Q must be two finite numbers [x, y]');
      var qError = withModuleText(numberText(q[0]) + ',' + numberText(q[1]), function (ptr, length) {
        return module.UTF8ToString(module._qf_set_path_query_text(ptr, length));
      });
      if (qError) throw new RangeError('quillfen.setPath: Q: ' + qError);
    }
  }

  // window.quillfen.setScene: ten numbers, 'capsule' or 'box', and whether outlines hide.
  function setScene(points, shape, outlinesHidden) {
    if (!module) throw new Error('quillfen: not loaded yet');
    if (!Array.isArray(points) || points.length !== 10)
      throw new TypeError('quillfen.setScene: expected an array of 10 numbers');
    for (var i = 0; i < 10; ++i)
      if (typeof points[i] !== 'number' || !Number.isFinite(points[i]))
        throw new TypeError('quillfen.setScene: number ' + (i + 1) + ' is not a finite number');
    if (shape !== undefined && shape !== 'capsule' && shape !== 'box')
      throw new TypeError('quillfen.setScene: shape must be "capsule" or "box"');
    var ptr = module._malloc(80);
    try {
      module.HEAPF64.set(points, ptr >> 3);
      var bad = module._qf_set_scene_numbers(ptr, shape === 'box' ? 1 : 0, outlinesHidden ? 1 : 0);
      if (bad >= 0)
        throw new RangeError('quillfen.setScene: number ' + (bad + 1) +
                             ' is beyond the coordinate bound of 1e6');
    } finally {
      module._free(ptr);
    }
    showMessage('');
  }

  // window.quillfen.drawNow: draws the current frame at once, changed or not, without
  // telling the panel (for timing the frame).
  function drawNow() {
    if (module) module._qf_draw_now();
  }

  // ---- the panel, after every frame ----

  var FIGURE_CELLS = ['expansions', 'discarded', 'retired', 'maxQueue'];
  var POINT_CELLS = ['x', 'y', 't', 'distance'];
  var NONE = '—';

  function setText(id, text) {
    var el = $(id);
    if (el.textContent !== text) el.textContent = text;
  }

  function pressed(id, on) {
    $(id).setAttribute('aria-pressed', on ? 'true' : 'false');
  }

  function onPathFrameDrawn() {
    var f = pathFigures();
    var n = f.nearest;
    setText('path-solved', f.solved + ' of ' + f.segments);
    setText('path-visited', String(f.visited));
    setText('path-pruned', f.pruned + ' of ' + f.regions + ' drawn');
    setText('path-segment', n.segment < 0 ? NONE : String(n.segment));
    setText('path-command', n.segment < 0 ? NONE : String(n.command));
    ['t', 'x', 'y', 'distance'].forEach(function (key) {
      setText('path-' + key, n[key] === null ? NONE : numberText(n[key]));
    });
    pressed('outlines', !outlinesHidden());
    setZoomText();
    keepLinkCurrent(pathLinkHash());
  }

  function setZoomText() {
    var zoom = module._qf_zoom_level();
    setText('zoom-level', zoom === 1 ? '1:1' : (zoom >= 1 ? formatZoom(zoom) + '×' : '1:' + formatZoom(1 / zoom)));
  }

  function onFrameDrawn() {
    if (currentMode() === 'path') {
      onPathFrameDrawn();
      api.frames += 1;
      api.ready = true;
      return;
    }
    var f = figures();
    setText('fig-shape', f.shape);
    FIGURE_CELLS.forEach(function (key) { setText('fig-' + key, numberText(f[key])); });
    POINT_CELLS.forEach(function (key) {
      setText('fig-nearest-' + key, f.nearest ? numberText(f.nearest[key]) : NONE);
      setText('fig-exact-' + key, numberText(f.exact[key]));
    });
    setText('fig-exact-error', f.exact.error === null ? NONE : numberText(f.exact.error));
    $('out-of-reach').hidden = f.nearest !== null;

    pressed('shape-capsule', f.shape === 'capsule');
    pressed('shape-box', f.shape === 'box');
    pressed('outlines', !outlinesHidden());
    setZoomText();

    keepLinkCurrent(linkHash(f));
    showStep(f);
    showCompare();
    if (effort.on) scheduleEffort();

    api.frames += 1;
    api.ready = true;
  }

  function formatZoom(z) {
    return z >= 100 ? String(Math.round(z)) : String(Math.round(z * 100) / 100);
  }

  // Each figure's heading shows its definition on hover; the definitions are written
  // once, in the panel's "What the figures mean".
  function fillDefinitions() {
    Array.prototype.forEach.call(document.querySelectorAll('#figure-help dd'), function (dd) {
      var terms = [dd.dataset.term].concat((dd.dataset.also || '').split(' '));
      terms.forEach(function (term) {
        if (!term) return;
        Array.prototype.forEach.call(
            document.querySelectorAll('#figures th[data-term="' + term + '"], ' +
                                      '.compare-figures .term[data-term="' + term + '"]'),
            function (th) { th.title = dd.textContent; });
      });
    });
  }

  // Texts the module knows: the search's reach, the level colours.
  function fillModuleTexts() {
    setText('search-reach', numberText(module._qf_search_reach()));
    var scale = $('level-scale');
    for (var level = 0; level <= 10; ++level) {
      var swatch = document.createElement('span');
      swatch.className = 'level';
      swatch.style.background = '#' + ('00000' + module._qf_level_color(level).toString(16)).slice(-6);
      swatch.textContent = String(level);
      scale.appendChild(swatch);
    }
  }

  // ---- the compare view: capsules and rounded boxes side by side ----

  function comparing() {
    return module !== null && module._qf_compare() !== 0;
  }

  // The figures under each canvas, written once: a name and a value cell for each.
  var COMPARE_TERMS = [['expansions', 'expansions'], ['discarded', 'discarded'],
                       ['retired', 'retired'], ['maxQueue', 'largest queue']];

  function buildCompareFigures() {
    [['compare-capsule', 'Capsules'], ['compare-box', 'Rounded boxes']].forEach(function (v) {
      var p = $(v[0]);
      var title = document.createElement('strong');
      title.textContent = v[1];
      p.appendChild(title);
      COMPARE_TERMS.forEach(function (term) {
        var item = document.createElement('span');
        item.className = 'item';
        var name = document.createElement('span');
        name.className = 'term';
        name.dataset.term = term[0];
        name.textContent = term[1];
        var value = document.createElement('span');
        value.className = 'value';
        value.dataset.key = term[0];
        item.append(name, ' ', value);
        p.append(' ', item);
      });
      var nearest = document.createElement('span');
      nearest.className = 'item nearest';
      var name = document.createElement('span');
      name.className = 'term';
      name.dataset.term = 'nearest';
      name.textContent = 'nearest sample';
      var value = document.createElement('span');
      value.className = 'value';
      value.dataset.key = 'nearest';
      nearest.append(name, ' ', value);
      p.append(' ', nearest);
    });
  }

  // Shows or hides the second canvas as the module has it, and fills both figure lines.
  function showCompare() {
    var on = comparing();
    // The effort map lies over one canvas of one bound: the compare view takes it away.
    if (on && effort.on) setEffortMap(false);
    pressed('compare', on);
    $('layout').classList.toggle('comparing', on);
    $('view-box').hidden = !on;
    $('compare-capsule').hidden = !on;
    $('under-canvas').hidden = on;
    if (!on) return;
    [['compare-capsule', 0], ['compare-box', 1]].forEach(function (v) {
      var f = JSON.parse(module.UTF8ToString(module._qf_report_bound(v[1])));
      Array.prototype.forEach.call($(v[0]).querySelectorAll('.value'), function (cell) {
        var key = cell.dataset.key;
        var text;
        if (key !== 'nearest')
          text = numberText(f[key]);
        else if (f.nearest === null)
          text = 'none within ' + numberText(module._qf_search_reach()) + ' of Q';
        else
          text = 't ' + numberText(f.nearest.t) + ', distance ' + numberText(f.nearest.distance);
        if (cell.textContent !== text) cell.textContent = text;
      });
    });
  }

  // ---- pointers: a mouse, a finger or a pen drags alike ----

  var touches = new Map();  // pointerId -> {x, y} for each finger or pen down on the canvas
  var pinch = null;         // {x, y, distance} of the two fingers' midpoint while pinching
  var afterPinch = false;   // one finger left of a pinch drags nothing until it lifts

  function twoTouches() {
    var it = touches.values();
    var a = it.next().value, b = it.next().value;
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2,
             distance: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)) };
  }

  function blurFocused() {
    var focused = document.activeElement;
    if (focused && focused !== document.body && focused.blur) focused.blur();
  }

  // Which canvas the event came to: the module maps client positions against it.
  function pointerCanvas(e) {
    module._qf_pointer_canvas(e.currentTarget && e.currentTarget.id === 'canvas-box' ? 1 : 0);
  }

  function onPointerDown(e) {
    var canvas = e.currentTarget;
    pointerCanvas(e);
    // No text selection, no focus change; the keys go back to the picture.
    e.preventDefault();
    blurFocused();
    if (canvas.setPointerCapture) {
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* pointer already gone */ }
    }
    if (e.pointerType === 'mouse') {
      module._qf_pointer_down(e.clientX, e.clientY, e.button, 0);
      return;
    }
    if (e.button !== 0) return;
    touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (touches.size === 1) {
      afterPinch = false;
      module._qf_pointer_down(e.clientX, e.clientY, 0, TOUCH_REACH_CSS_PIXELS);
    } else if (touches.size === 2) {
      module._qf_pointer_up(e.clientX, e.clientY, 0);  // a second finger ends the drag
      pinch = twoTouches();
    }
  }

  function onPointerMove(e) {
    pointerCanvas(e);
    if (e.pointerType === 'mouse') {
      // A second button pressed during a drag comes as a move.
      if (e.button === 2 && (e.buttons & 2)) module._qf_pointer_down(e.clientX, e.clientY, 2, 0);
      // A release the page never saw (outside the browser) still ends the drag.
      if ((e.buttons & 1) === 0)
        module._qf_pointer_up(e.clientX, e.clientY, 0);
      else
        module._qf_pointer_move(e.clientX, e.clientY);
      return;
    }
    if (!touches.has(e.pointerId)) return;
    touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (pinch !== null && touches.size === 2) {
      var now = twoTouches();
      module._qf_pinch(pinch.x, pinch.y, now.x, now.y, now.distance / pinch.distance);
      pinch = now;
    } else if (touches.size === 1 && !afterPinch) {
      module._qf_pointer_move(e.clientX, e.clientY);
    }
  }

  function onPointerUp(e) {
    pointerCanvas(e);
    if (e.pointerType === 'mouse') {
      module._qf_pointer_up(e.clientX, e.clientY, e.button);
      return;
    }
    if (!touches.delete(e.pointerId)) return;
    if (touches.size === 0) {
      module._qf_pointer_up(e.clientX, e.clientY, 0);
      afterPinch = false;
    } else if (pinch !== null) {
      afterPinch = true;
    }
    pinch = null;
  }

  function wirePointers() {
    [$('canvas'), $('canvas-box')].forEach(function (canvas) {
      canvas.addEventListener('pointerdown', onPointerDown);
      canvas.addEventListener('pointermove', onPointerMove);
      canvas.addEventListener('pointerup', onPointerUp);
      canvas.addEventListener('pointercancel', onPointerUp);
      canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    });
  }

  // ---- buttons ----

  function flags() {
    return { box: figures().shape === 'box', hidden: outlinesHidden() };
  }

  function copyText(text, what) {
    var field = $('copy-text');
    var status = $('copy-status');
    function fallback() {
      field.hidden = false;
      field.value = text;
      field.select();
      status.textContent = 'Select and copy the ' + what + ' above.';
    }
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(function () {
        field.hidden = true;
        status.textContent = 'Copied the ' + what + '.';
      }, fallback);
    } else {
      fallback();
    }
  }

  function frameCommand() {
    var f = figures();
    var command = 'quillfen-frame --exact --points ' + flatPoints(f).map(numberText).join(',');
    if (f.shape === 'box') command += ' --box';
    return command;
  }

  // Quoted for a POSIX shell: inside single quotes only a single quote needs care.
  function shellQuoted(text) {
    return "'" + text.replace(/'/g, "'\\''") + "'";
  }

  function pathCommand() {
    return 'quillfen-path --path ' + shellQuoted(pathText()) + ' --query ' +
           numberText(module._qf_path_query_x()) + ',' + numberText(module._qf_path_query_y());
  }

  // The sample buttons and the font's notice, from samples.js.
  function fillSamples() {
    var box = $('samples');
    quillfenSamples.samples.forEach(function (sample) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = sample.name;
      b.title = 'The glyph ' + sample.name + ' of ' + quillfenSamples.font;
      b.dataset.sample = sample.name;
      b.onclick = function () {
        $('path-data').value = sample.path;
        applyPathText(sample.path);
      };
      box.appendChild(b);
    });
    $('font-name').textContent = quillfenSamples.font;
    $('font-license-text').textContent = quillfenSamples.license;
  }

  var PICTURE_GAP = 8;  // between the compared canvases, as on the page

  // The picture as it is shown: the canvas alone; the two canvases side by side in the
  // compare view; the canvas with the effort map multiplied over it while that is shown.
  function shownPicture() {
    var canvas = $('canvas'), overlay = $('effort-canvas');
    var compared = comparing(), mapped = !compared && effort.on && !overlay.hidden;
    if (!compared && !mapped) return canvas;
    var box = $('canvas-box');
    var picture = document.createElement('canvas');
    picture.width = compared ? canvas.width + PICTURE_GAP + box.width : canvas.width;
    picture.height = canvas.height;
    var context = picture.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, picture.width, picture.height);
    context.drawImage(canvas, 0, 0);
    if (compared) {
      context.drawImage(box, canvas.width + PICTURE_GAP, 0);
    } else {
      context.imageSmoothingEnabled = false;
      context.globalCompositeOperation = 'multiply';
      context.drawImage(overlay, 0, 0, canvas.width, canvas.height);
    }
    return picture;
  }

  function downloadPng() {
    var name = comparing() ? 'quillfen-compare.png' : 'quillfen.png';
    shownPicture().toBlob(function (blob) {
      if (!blob) return;
      var url = URL.createObjectURL(blob);
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
    }, 'image/png');
  }

  function wireButtons() {
    $('shape-capsule').onclick = function () { module._qf_set_flags(0, flags().hidden ? 1 : 0); };
    $('shape-box').onclick = function () { module._qf_set_flags(1, flags().hidden ? 1 : 0); };
    $('outlines').onclick = function () {
      var now = flags();
      module._qf_set_flags(now.box ? 1 : 0, now.hidden ? 0 : 1);
    };
    $('outline-levels').onclick = function () {
      var on = $('outline-levels').getAttribute('aria-pressed') !== 'true';
      pressed('outline-levels', on);
      $('legend').classList.toggle('by-level', on);
      module._qf_set_outline_colors(on ? 1 : 0);
    };
    $('compare').onclick = function () {
      module._qf_set_compare(comparing() ? 0 : 1);
      showCompare();
    };
    $('reset').onclick = function () { module._qf_reset(); };
    $('reset-q').onclick = function () { module._qf_reset(); };
    $('mode-curve').onclick = function () { enterMode('curve'); };
    $('mode-path').onclick = function () { enterMode('path'); };
    $('path-form').onsubmit = function (e) {
      e.preventDefault();
      applyPathText($('path-data').value);
    };
    // Enter applies the data; Shift+Enter is a new line.
    $('path-data').addEventListener('keydown', function (e) {
      if (e.key === 'Enter' && !e.shiftKey && !e.isComposing) {
        e.preventDefault();
        applyPathText($('path-data').value);
      }
    });
    $('copy-path-command').onclick = function () { copyText(pathCommand(), 'command'); };
    $('zoom-in').onclick = function () { module._qf_zoom(ZOOM_STEP); };
    $('zoom-out').onclick = function () { module._qf_zoom(1 / ZOOM_STEP); };
    $('zoom-1to1').onclick = function () { module._qf_view_reset(); };
    // The scene's own link, even while a bad one waits in the address bar to be mended.
    $('copy-link').onclick = function () {
      var base = window.location.href.split('#')[0];
      copyText(base + currentLink(), 'link');
    };
    $('copy-command').onclick = function () { copyText(frameCommand(), 'command'); };
    $('download').onclick = downloadPng;
    // Keys typed into the panel's controls are theirs: Enter on a focused button presses
    // that button and must not also switch the bounds.
    $('panel').addEventListener('keydown', function (e) { e.stopPropagation(); });
    // A button clicked with the mouse hands the keys back to the picture, as in the window.
    Array.prototype.forEach.call(document.querySelectorAll('#panel button'), function (b) {
      b.addEventListener('click', function (e) { if (e.detail > 0) b.blur(); });
    });
  }

  // ---- the step view: the search step by step ----

  var stepRecord = { generation: -1, trace: null };  // the parsed trace of the search shown
  var queueShown = { generation: -1, step: -1 };     // what the queue list holds
  var playTimer = null;
  var playGeneration = -1;

  // window.quillfen.trace: the search of the scene shown, as quillfen-frame --trace adds
  // it: {start, trace, end}. A fresh object each call.
  function trace() {
    if (!module) return null;
    return JSON.parse(module.UTF8ToString(module._qf_trace()));
  }

  function stepCount() {
    return figures().expansions;
  }

  function shownStep() {
    if (!module) return null;
    var k = module._qf_step();
    return k < 0 ? stepCount() : k;
  }

  // The trace the panel reads, parsed once for each search.
  function currentTrace() {
    var generation = module._qf_step_generation();
    if (stepRecord.generation !== generation || stepRecord.trace === null) {
      stepRecord.trace = trace();
      stepRecord.generation = module._qf_step_generation();
    }
    return stepRecord.trace;
  }

  // window.quillfen.setStep: shows step k, 0 <= k <= the search's expansions.
  function setStep(k) {
    if (!module) throw new Error('quillfen: not loaded yet');
    if (comparing())
      throw new Error('quillfen.setStep: the compare view shows the end of both searches');
    var n = stepCount();
    if (typeof k !== 'number' || !Number.isInteger(k) || k < 0 || k > n)
      throw new RangeError('quillfen.setStep: the step must be a whole number from 0 to ' + n +
                           ', not ' + (typeof k === 'number' ? String(k) : typeof k));
    module._qf_set_step(k);
  }

  function stepBy(delta) {
    var k = shownStep() + delta;
    if (k >= 0 && k <= stepCount()) module._qf_set_step(k);
  }

  function stopPlaying() {
    if (playTimer !== null) clearTimeout(playTimer);
    playTimer = null;
    setText('step-play', 'Play');
    pressed('step-play', false);
  }

  function playTick() {
    playTimer = null;
    if (module._qf_step_generation() !== playGeneration) return stopPlaying();
    var k = shownStep();
    if (k >= stepCount()) return stopPlaying();
    module._qf_set_step(k + 1);
    if (k + 1 >= stepCount()) return stopPlaying();
    playTimer = setTimeout(playTick, 1000 / Number($('step-speed').value));
  }

  // Plays from the step shown, or from the start when the end is shown.
  function togglePlay() {
    if (playTimer !== null) return stopPlaying();
    if (shownStep() >= stepCount()) module._qf_set_step(0);
    playGeneration = module._qf_step_generation();
    setText('step-play', 'Pause');
    pressed('step-play', true);
    playTimer = setTimeout(playTick, 1000 / Number($('step-speed').value));
  }

  function sampleText(sample) {
    return 't ' + numberText(sample.t) + ', ' + shortNumber(sample.distance) + ' from Q';
  }

  // Six significant digits: enough to compare a key with the best distance by eye.
  function shortNumber(v) {
    return numberText(Number(v.toPrecision(6)));
  }

  function pieceText(piece) {
    return 't ' + numberText(piece.t0) + ' to ' + numberText(piece.t1);
  }

  // After every frame: the control follows the step shown, and below the end the panel
  // tells what the step did and lists the queue.
  function showStep(f) {
    var n = f.expansions;
    var k = module._qf_step();
    if (k < 0) k = n;
    var generation = module._qf_step_generation();
    if (playTimer !== null && generation !== playGeneration) stopPlaying();
    var slider = $('step-slider');
    if (slider.max !== String(n)) slider.max = String(n);
    if (slider.value !== String(k)) slider.value = String(k);
    setText('step-label', k === n ? 'end (' + n + ')' : k + ' / ' + n);
    $('step-back').disabled = k === 0;
    $('step-forward').disabled = k === n;
    $('step-play').disabled = n === 0;
    var stepping = k < n;
    $('step-view').hidden = !stepping;
    $('panel').classList.toggle('stepping', stepping);
    if (!stepping) return;

    var t = currentTrace();
    setText('step-number', String(k));
    setText('step-count', String(n));
    var reach = numberText(module._qf_search_reach());
    var best = k === 0 ? t.start.best : t.trace[k - 1].best;
    if (k === 0) {
      setText('step-what', 'Nothing split yet: the whole curve waits in the queue, its key ' +
              shortNumber(t.start.root.key) + '.');
    } else {
      var s = t.trace[k - 1];
      var against = s.best ? shortNumber(s.best.distance) : reach;
      var halves = s.children.map(function (c) {
        var queued = c.fate === 'queued';
        return pieceText(c) + ', key ' + shortNumber(c.key) + (queued ? ' ≤ ' : ' > ') +
               against + ': ' + c.fate;
      });
      setText('step-what', 'Split ' + pieceText(s.split) + ' (level ' + s.split.level +
              '), sampled at ' + sampleText(s.midpoint) + '. Halves: ' + halves.join('; ') + '.');
    }
    setText('step-best', (best ? 'Best so far: ' + sampleText(best) + '.'
                               : 'No sample within ' + reach + ' of Q so far.') +
            ' Next: ' + pieceText(t.trace[k].split) + '.');
    showQueue(generation, k);
  }

  // The queue list, one row per piece waiting, rows kept and refilled from step to step.
  // The first QUEUE_ROWS are listed, the rest counted: a queue of hundreds would cost a
  // scrubbing slider its frame rate, and the pieces that matter next come first.
  var QUEUE_ROWS = 100;

  function showQueue(generation, k) {
    if (queueShown.generation === generation && queueShown.step === k) return;
    queueShown = { generation: generation, step: k };
    var all = JSON.parse(module.UTF8ToString(module._qf_step_queue()));
    var pieces = all.slice(0, QUEUE_ROWS);
    var more = all.length - pieces.length;
    setText('queue-more', more > 0 ? 'and ' + more + ' more, with larger keys' : '');
    $('queue-more').hidden = more === 0;
    var body = $('queue-list').tBodies[0];
    while (body.rows.length > pieces.length) body.deleteRow(-1);
    while (body.rows.length < pieces.length) {
      var row = body.insertRow(-1);
      for (var c = 0; c < 4; ++c) row.insertCell(-1);
    }
    pieces.forEach(function (p, i) {
      var cells = body.rows[i].cells;
      var texts = [numberText(p.t0), numberText(p.t1), String(p.level), shortNumber(p.key)];
      for (var c = 0; c < 4; ++c)
        if (cells[c].textContent !== texts[c]) cells[c].textContent = texts[c];
      body.rows[i].classList.toggle('next', i === 0);
    });
  }

  // ← and → step, space plays or pauses, wherever the keys are not a control's own.
  function onStepKey(e) {
    if (!module || comparing() || e.ctrlKey || e.altKey || e.metaKey || e.defaultPrevented) return;
    if (currentMode() === 'path') return;  // a path's query has no steps
    var tag = e.target && e.target.tagName;
    if (tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA') return;
    if (e.key === ' ' && tag === 'BUTTON') return;
    if (e.key === 'ArrowLeft') {
      stopPlaying();
      stepBy(-1);
    } else if (e.key === 'ArrowRight') {
      stopPlaying();
      stepBy(1);
    } else if (e.key === ' ') {
      togglePlay();
    } else {
      return;
    }
    e.preventDefault();
  }

  function wireSteps() {
    $('step-back').onclick = function () { stopPlaying(); stepBy(-1); };
    $('step-forward').onclick = function () { stopPlaying(); stepBy(1); };
    $('step-play').onclick = togglePlay;
    $('step-slider').addEventListener('input', function () {
      stopPlaying();
      module._qf_set_step(Number($('step-slider').value));
    });
    window.addEventListener('keydown', onStepKey);
    // Keys on the step controls are theirs (Enter presses a button and must not also
    // switch the bounds), but for the stepping keys.
    $('step-controls').addEventListener('keydown', function (e) {
      onStepKey(e);
      e.stopPropagation();
    });
    // The slider let go hands the keys back to the picture, space included.
    $('step-slider').addEventListener('pointerup', function () { $('step-slider').blur(); });
    var body = $('queue-list').tBodies[0];
    body.addEventListener('pointerover', function (e) {
      var row = e.target.closest && e.target.closest('tr');
      if (row && row.parentNode === body) module._qf_step_mark(row.sectionRowIndex);
    });
    body.addEventListener('pointerleave', function () { module._qf_step_mark(-1); });
    // A button clicked with the mouse hands the keys back to the picture.
    Array.prototype.forEach.call(document.querySelectorAll('#step-controls button'), function (b) {
      b.addEventListener('click', function (e) { if (e.detail > 0) b.blur(); });
    });
  }

  // ---- the effort map: the search's expansions at every pixel ----

  // The module makes the map a slice of rows at a time, between the page's other work
  // (a message to itself, so no timer's delay). The picture is painted when a pass is
  // done, and between passes at most every EFFORT_PAINT_MS: painting 640,000 pixels in
  // every frame would cost the map a good part of its time.
  var EFFORT_SLICE_MS = 12;
  var EFFORT_PAINT_MS = 250;
  var effort = { on: false, working: false, painting: false, channel: null, painted: 0 };

  function scheduleEffort() {
    if (effort.working) return;
    effort.working = true;
    effort.channel.port2.postMessage(null);
  }

  function effortSlice() {
    effort.working = false;
    if (!effort.on) return;
    var result = module._qf_effort_work(EFFORT_SLICE_MS);
    if (result === 1 || result === 2 ||
        (result === 0 && performance.now() - effort.painted >= EFFORT_PAINT_MS))
      requestEffortPaint();
    if (result === 0 || result === 2) scheduleEffort();
  }

  function requestEffortPaint() {
    if (effort.painting) return;
    effort.painting = true;
    requestAnimationFrame(paintEffort);
  }

  // The overlay covers the canvas exactly, however large the canvas is shown.
  function placeEffortCanvas() {
    var canvas = $('canvas'), overlay = $('effort-canvas');
    overlay.style.left = canvas.offsetLeft + 'px';
    overlay.style.top = canvas.offsetTop + 'px';
    overlay.style.width = canvas.clientWidth + 'px';
    overlay.style.height = canvas.clientHeight + 'px';
  }

  function paintEffort() {
    effort.painting = false;
    if (!effort.on) return;
    effort.painted = performance.now();
    var ptr = module._qf_effort_paint($('effort-marks').checked ? 1 : 0);
    if (ptr) {
      var w = module._qf_effort_width(), h = module._qf_effort_height();
      var overlay = $('effort-canvas');
      if (overlay.width !== w) overlay.width = w;
      if (overlay.height !== h) overlay.height = h;
      var pixels = new Uint8ClampedArray(module.HEAPU8.buffer, ptr, w * h * 4);
      overlay.getContext('2d').putImageData(new ImageData(pixels, w, h), 0, 0);
      overlay.hidden = false;
      placeEffortCanvas();
      setText('effort-least', String(module._qf_effort_least()));
      setText('effort-most', String(module._qf_effort_most()));
      setText('effort-marked', String(module._qf_effort_marked()));
    }
    var stride = module._qf_effort_stride();
    setText('effort-status', stride === 0
        ? 'Every pixel searched, in ' + (module._qf_effort_elapsed() / 1000).toFixed(2) + ' s.'
        : ptr ? 'Refining: one search per ' + stride + ' × ' + stride + ' pixels so far…'
              : 'Searching…');
  }

  // window.quillfen.setEffortMap: shows the map (made afresh) or takes it away.
  function setEffortMap(on) {
    if (!module) throw new Error('quillfen: not loaded yet');
    on = !!on;
    if (on && currentMode() === 'path')
      throw new Error('quillfen.setEffortMap: the effort map is the curve mode\'s');
    if (on && comparing()) {  // the map is of the one bound shown
      module._qf_set_compare(0);
      showCompare();
    }
    effort.on = on;
    pressed('effort-map', on);
    $('effort-legend').hidden = !on;
    if (!on) {
      module._qf_effort_stop();
      $('effort-canvas').hidden = true;
      return;
    }
    setText('effort-status', 'Searching…');
    scheduleEffort();
  }

  // window.quillfen.effortMap: null while the map is off; else how far it is and its
  // scale: {done, stride, least, most, marked, milliseconds}.
  function effortMapState() {
    if (!module || !effort.on) return null;
    var stride = module._qf_effort_stride();
    return { done: stride === 0, stride: stride, least: module._qf_effort_least(),
             most: module._qf_effort_most(), marked: module._qf_effort_marked(),
             milliseconds: module._qf_effort_elapsed() };
  }

  // window.quillfen.effortPixel: pixel (x, y) of the finished map, x and y in frame
  // pixels: {expansions, notNearest}, or null while it is not finished.
  function effortPixel(x, y) {
    if (!module || !effort.on) return null;
    var v = module._qf_effort_pixel(x, y);
    return v < 0 ? null : { expansions: v & 0xffff, notNearest: v >= 0x10000 };
  }

  function wireEffort() {
    effort.channel = new MessageChannel();
    effort.channel.port1.onmessage = effortSlice;
    $('effort-map').onclick = function () { setEffortMap(!effort.on); };
    $('effort-marks').addEventListener('change', requestEffortPaint);
    var low = module._qf_effort_color(0), stops = [];
    for (var i = 0; i <= 8; ++i) {
      var c = module._qf_effort_color(i / 8);
      stops.push('#' + ('00000' + c.toString(16)).slice(-6) + ' ' + (i * 12.5) + '%');
    }
    $('effort-bar').style.background = 'linear-gradient(to right, ' + stops.join(', ') + ')';
    $('effort-bar').style.backgroundColor = '#' + ('00000' + low.toString(16)).slice(-6);
    $('effort-mark-swatch').style.background =
        '#' + ('00000' + module._qf_effort_mark_color().toString(16)).slice(-6);
    if (window.ResizeObserver) new ResizeObserver(placeEffortCanvas).observe($('canvas'));
  }

  // A new devicePixelRatio (the page zoomed, the window moved to another screen) needs
  // a backing store of the new size.
  function watchPixelRatio() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var onChange = function () {
      if (module) module._qf_invalidate();
      watchPixelRatio();
    };
    if (query.addEventListener) query.addEventListener('change', onChange, { once: true });
  }

  function start() {
    createQuillfen({ canvas: $('canvas'), qfCanvases: [$('canvas'), $('canvas-box')],
                     onFrameDrawn: onFrameDrawn }).then(function (m) {
      module = m;
      buildCompareFigures();
      fillDefinitions();
      fillModuleTexts();
      fillSamples();
      wireButtons();
      wireSteps();
      wireEffort();
      wirePointers();
      watchPixelRatio();
      // The link navigated to, as the event saw it: the address may already hold a later one.
      window.addEventListener('hashchange', function (e) { openLink(hashOf(e.newURL)); });
      openLink(window.location.hash);
    });
  }

  return {
    start: start,
    // True while a change of the link waits for its turn (tests wait for it).
    linkPending: function () { return linkPending !== null; },
  };
})();
