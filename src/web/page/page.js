// The page around the module: the link, the panel, the buttons, and window.quillfen.
//
// The module (quillfen.js) draws the frame and keeps the scene; this script reads the
// link's scene into it, shows its figures after every frame, keeps the link current,
// and turns the buttons into the same changes the keys and the right button make.
// Everything a link holds is someone else's input: it is only ever shown as text.
'use strict';

var quillfenPage = (function () {
  // Where each figure sits in the module's figure array (main.cpp, enum Figure).
  var FIG = {
    found: 0, box: 1, hidden: 2, points: 3,
    expansions: 13, discarded: 14, retired: 15, maxQueue: 16,
    nearest: 17, exact: 21, hasError: 25, error: 26, zoom: 27, count: 28,
  };
  var DEFAULT_HASH_SHAPE = 'capsule';
  var ZOOM_STEP = 2;
  var MESSAGE_SHOWN_LIMIT = 200;  // characters of a bad link shown in its message

  var module = null;
  var api = { ready: false, frames: 0, figures: figures, setScene: setScene, drawNow: drawNow };
  window.quillfen = api;

  function $(id) { return document.getElementById(id); }

  // ---- numbers as quillfen-frame prints them ----

  // Whole values below 2^53 as integers; others in the shortest digits that read back
  // to the same double, in fixed notation for decimal exponents -4 < n <= 15 and in
  // d.ddde±XX otherwise; -0 as -0.0.
  function formatNumber(v) {
    var negativeZero = v === 0 && 1 / v < 0;
    if (Math.trunc(v) === v && Math.abs(v) < 9007199254740992 && !negativeZero) return String(v);
    var sign = v < 0 || negativeZero ? '-' : '';
    var parts = Math.abs(v).toExponential().split('e');
    var digits = parts[0].replace('.', '');
    var k = digits.length;
    var n = Number(parts[1]) + 1;  // the value is 0.digits × 10^n
    if (k <= n && n <= 15) return sign + digits + '0'.repeat(n - k) + '.0';
    if (0 < n && n <= 15) return sign + digits.slice(0, n) + '.' + digits.slice(n);
    if (-4 < n && n <= 0) return sign + '0.' + '0'.repeat(-n) + digits;
    var e = n - 1;
    var exponent = (e < 0 ? '-' : '+') + (Math.abs(e) < 10 ? '0' : '') + Math.abs(e);
    return sign + digits[0] + (k > 1 ? '.' + digits.slice(1) : '') + 'e' + exponent;
  }

  // ---- the module's figures ----

  function figureArray() {
    var base = module._qf_figures() >> 3;
    return module.HEAPF64.subarray(base, base + FIG.count);
  }

  function scenePoints(f) {
    var out = [];
    for (var i = 0; i < 10; ++i) out.push(f[FIG.points + i]);
    return out;
  }

  // The keys and values quillfen-frame --exact prints for the current scene.
  function figures() {
    if (!module) return null;
    var f = figureArray();
    var p = scenePoints(f);
    var found = f[FIG.found] !== 0;
    var n = FIG.nearest, x = FIG.exact;
    return {
      shape: f[FIG.box] !== 0 ? 'box' : 'capsule',
      points: [[p[0], p[1]], [p[2], p[3]], [p[4], p[5]], [p[6], p[7]], [p[8], p[9]]],
      expansions: f[FIG.expansions],
      discarded: f[FIG.discarded],
      retired: f[FIG.retired],
      maxQueue: f[FIG.maxQueue],
      nearest: found ? { x: f[n], y: f[n + 1], t: f[n + 2], distance: f[n + 3] } : null,
      exact: {
        x: f[x], y: f[x + 1], t: f[x + 2], distance: f[x + 3],
        error: f[FIG.hasError] !== 0 ? f[FIG.error] : null,
      },
    };
  }

  // ---- the link ----

  function linkHash(f) {
    var hash = '#points=' + scenePoints(f).map(formatNumber).join(',');
    if (f[FIG.box] !== 0) hash += '&shape=box';
    if (f[FIG.hidden] !== 0) hash += '&outlines=hidden';
    return hash;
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
      if (typeof points[i] !== 'number')
        throw new TypeError('quillfen.setScene: number ' + (i + 1) + ' is not a number');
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
    FIGURE_CELLS.forEach(function (key) { setText('fig-' + key, formatNumber(f[key])); });
    POINT_CELLS.forEach(function (key) {
      setText('fig-nearest-' + key, f.nearest ? formatNumber(f.nearest[key]) : NONE);
      setText('fig-exact-' + key, formatNumber(f.exact[key]));
    });
    setText('fig-exact-error', f.exact.error === null ? NONE : formatNumber(f.exact.error));

    var raw = figureArray();
    pressed('shape-capsule', f.shape === 'capsule');
    pressed('shape-box', f.shape === 'box');
    var hidden = raw[FIG.hidden] !== 0;
    pressed('outlines', !hidden);
    setText('outlines', hidden ? 'Outlines hidden' : 'Outlines shown');
    var zoom = raw[FIG.zoom];
    setText('zoom-level', zoom === 1 ? '1:1' : (zoom >= 1 ? formatZoom(zoom) + '×' : '1:' + formatZoom(1 / zoom)));

    var hash = linkHash(raw);
    if (window.location.hash !== hash) history.replaceState(null, '', hash);

    api.frames += 1;
    api.ready = true;
  }

  function formatZoom(z) {
    return z >= 100 ? String(Math.round(z)) : String(Math.round(z * 100) / 100);
  }

  // ---- buttons ----

  function flags() {
    var f = figureArray();
    return { box: f[FIG.box] !== 0, hidden: f[FIG.hidden] !== 0 };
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
    var f = figureArray();
    var command = 'quillfen-frame --exact --points ' + scenePoints(f).map(formatNumber).join(',');
    if (f[FIG.box] !== 0) command += ' --box';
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
    $('copy-link').onclick = function () { copyText(window.location.href, 'link'); };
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

  return { start: start, formatNumber: formatNumber, readHash: readHash };
})();
