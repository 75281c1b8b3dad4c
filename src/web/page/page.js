// The page around the module: the link, the panel, the buttons, and window.quillfen.
//
// The module (quillfen.js) draws the frame and keeps the scene; this script reads the
// link's scene into it, shows its figures after every frame, keeps the link current,
// and turns the buttons into the same changes the keys and the right button make.
// Everything a link holds is someone else's input: it is only ever shown as text.
'use strict';

var quillfenPage = (function () {
  var DEFAULT_HASH_SHAPE = 'capsule';
  var ZOOM_STEP = 2;
  var MESSAGE_SHOWN_LIMIT = 200;  // characters of a bad link shown in its message

  var module = null;
  var api = { ready: false, frames: 0, figures: figures, setScene: setScene, drawNow: drawNow };
  window.quillfen = api;

  function $(id) { return document.getElementById(id); }

  // ---- the module's report: quillfen-frame's own text ----

  // One number as quillfen-frame prints it.
  function numberText(v) {
    return module.UTF8ToString(module._qf_format_number(v));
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
    return hash;
  }

  // Chromium ignores history changes beyond about 200 in 10 seconds, and a drag draws 60
  // frames a second: the link follows at most every LINK_INTERVAL_MS, and the last
  // change always lands.
  var LINK_INTERVAL_MS = 100;
  var linkTimer = null;
  var linkPending = null;
  var linkWritten = 0;

  function writeLink() {
    linkTimer = null;
    if (linkPending !== null && window.location.hash !== linkPending)
      history.replaceState(null, '', linkPending);
    linkPending = null;
    linkWritten = performance.now();
  }

  function keepLinkCurrent(hash) {
    linkPending = hash;
    if (linkTimer !== null) return;
    var wait = linkWritten + LINK_INTERVAL_MS - performance.now();
    if (wait <= 0)
      writeLink();
    else
      linkTimer = setTimeout(writeLink, wait);
  }

  function cut(text) {
    return text.length > MESSAGE_SHOWN_LIMIT ? text.slice(0, MESSAGE_SHOWN_LIMIT) + '…' : text;
  }

  // The link's scene as {points, box, hidden}, or {error}. Parameters are split by hand:
  // URLSearchParams would read '+' as a space and let "+5" through as a number.
  function readHash(hash) {
    var scene = { points: null, box: false, hidden: false };
    var body = hash.replace(/^#/, '');
    if (body === '') return scene;
    var fields = body.split('&');
    for (var i = 0; i < fields.length; ++i) {
      var eq = fields[i].indexOf('=');
      var key = eq < 0 ? fields[i] : fields[i].slice(0, eq);
      var raw = eq < 0 ? '' : fields[i].slice(eq + 1);
      var value;
      try {
        value = decodeURIComponent(raw);
      } catch (e) {
        return { error: 'the link\'s ' + cut(key) + ' is not properly encoded' };
      }
      if (key === 'points') {
        scene.points = value;
      } else if (key === 'shape') {
        if (value !== 'capsule' && value !== 'box')
          return { error: 'shape must be capsule or box, not "' + cut(value) + '"' };
        scene.box = value === 'box';
      } else if (key === 'outlines') {
        if (value !== 'shown' && value !== 'hidden')
          return { error: 'outlines must be shown or hidden, not "' + cut(value) + '"' };
        scene.hidden = value === 'hidden';
      } else if (key !== '') {
        return { error: 'unknown setting in the link: "' + cut(key) + '"' };
      }
    }
    return scene;
  }

  // Hands text to the module's scene reader; returns its message, '' on success.
  function openSceneText(text, box, hidden) {
    var length = module.lengthBytesUTF8(text);
    var ptr = module._malloc(length + 1);
    if (!ptr) return 'the scene text is too long';
    try {
      module.stringToUTF8(text, ptr, length + 1);
      return module.UTF8ToString(
          module._qf_set_scene_text(ptr, length, box ? 1 : 0, hidden ? 1 : 0));
    } finally {
      module._free(ptr);
    }
  }

  function showMessage(text) {
    var el = $('message');
    el.textContent = text;
    el.hidden = text === '';
  }

  // Opens the link's scene; a link that does not hold one opens the default scene and
  // says why.
  function openLink() {
    var scene = readHash(window.location.hash);
    var error = scene.error || '';
    if (!error && scene.points !== null) {
      error = openSceneText(scene.points, scene.box, scene.hidden);
      if (error) error = 'the link\'s points: ' + error;
    } else if (!error) {
      module._qf_reset();
      module._qf_set_flags(scene.box ? 1 : 0, scene.hidden ? 1 : 0);
    }
    if (error) {
      module._qf_reset();
      module._qf_set_flags(0, 0);
      showMessage('This link holds no scene Quillfen can open (' + error +
                  '); showing the default scene.');
    } else {
      showMessage('');
    }
    module._qf_invalidate();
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

  function onFrameDrawn() {
    var f = figures();
    setText('fig-shape', f.shape);
    FIGURE_CELLS.forEach(function (key) { setText('fig-' + key, numberText(f[key])); });
    POINT_CELLS.forEach(function (key) {
      setText('fig-nearest-' + key, f.nearest ? numberText(f.nearest[key]) : NONE);
      setText('fig-exact-' + key, numberText(f.exact[key]));
    });
    setText('fig-exact-error', f.exact.error === null ? NONE : numberText(f.exact.error));

    pressed('shape-capsule', f.shape === 'capsule');
    pressed('shape-box', f.shape === 'box');
    var hidden = outlinesHidden();
    pressed('outlines', !hidden);
    setText('outlines', hidden ? 'Outlines hidden' : 'Outlines shown');
    var zoom = module._qf_zoom_level();
    setText('zoom-level', zoom === 1 ? '1:1' : (zoom >= 1 ? formatZoom(zoom) + '×' : '1:' + formatZoom(1 / zoom)));

    keepLinkCurrent(linkHash(f));

    api.frames += 1;
    api.ready = true;
  }

  function formatZoom(z) {
    return z >= 100 ? String(Math.round(z)) : String(Math.round(z * 100) / 100);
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

  function downloadPng() {
    $('canvas').toBlob(function (blob) {
      if (!blob) return;
      var url = URL.createObjectURL(blob);
      var a = document.createElement('a');
      a.href = url;
      a.download = 'quillfen.png';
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
    $('reset').onclick = function () { module._qf_reset(); };
    $('zoom-in').onclick = function () { module._qf_zoom(ZOOM_STEP); };
    $('zoom-out').onclick = function () { module._qf_zoom(1 / ZOOM_STEP); };
    $('zoom-1to1').onclick = function () { module._qf_view_reset(); };
    $('copy-link').onclick = function () {
      if (linkTimer !== null) {
        clearTimeout(linkTimer);
        writeLink();
      }
      copyText(window.location.href, 'link');
    };
    $('copy-command').onclick = function () { copyText(frameCommand(), 'command'); };
    $('download').onclick = downloadPng;
    // Keys typed into the panel's controls are theirs: Enter on a focused button presses
    // that button and must not also switch the bounds.
    $('panel').addEventListener('keydown', function (e) { e.stopPropagation(); });
    // A button clicked with the mouse, or a press on the canvas, hands the keys back to
    // the picture, as in the window.
    Array.prototype.forEach.call(document.querySelectorAll('#panel button'), function (b) {
      b.addEventListener('click', function (e) { if (e.detail > 0) b.blur(); });
    });
    $('canvas').addEventListener('mousedown', function () {
      var focused = document.activeElement;
      if (focused && focused !== document.body && focused.blur) focused.blur();
    });
    $('canvas').addEventListener('contextmenu', function (e) { e.preventDefault(); });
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
    createQuillfen({ canvas: $('canvas'), onFrameDrawn: onFrameDrawn }).then(function (m) {
      module = m;
      wireButtons();
      watchPixelRatio();
      window.addEventListener('hashchange', openLink);
      openLink();
    });
  }

  return {
    start: start,
    // True while a change of the link waits for its turn (tests wait for it).
    linkPending: function () { return linkPending !== null; },
  };
})();
