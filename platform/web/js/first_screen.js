// The page's first script, inline in its head (after fit.js) and allowed by
// the page's policy through its hash: the capture of the first screen shows
// in the screen's box as soon as the page is parsed, before the loader
// comes, and the stylesheet, whose rules for that first screen the page's
// inline style already carries, no longer holds the first paint. Where a
// server's policy blocks inline parts, none of this runs: the stylesheet
// holds the paint and the loader places the capture.
(function () {
  'use strict';
  // The stylesheet's link as the parser inserts it: for no medium until it
  // has come (the fetch goes on), then for all.
  var watch = new MutationObserver(function () {
    var link = document.querySelector('link[rel="stylesheet"]');
    if (link === null) return;
    watch.disconnect();
    if (link.sheet) return;
    var done = function () { link.removeAttribute('media'); };
    link.addEventListener('load', done);
    link.addEventListener('error', done);
    link.media = 'not all';
  });
  watch.observe(document.documentElement, { childList: true, subtree: true });

  // Keys typed while only the capture shows and the loader has not come:
  // kept for it as it keeps its own (window.zoqdoxFirstKeys), so that a key
  // pressed at a menu on the screen is never lost. Those with Ctrl, Alt or
  // the system key, Tab, and keys for the page's own controls stay the
  // browser's.
  var firstKeys = { keys: [], stop: function () {} };
  function keep(e) {
    var target = e.target;
    if (target !== document.body && target !== document.documentElement && target.id !== 'zoqdox-reader') return;
    if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Tab' || e.isComposing || e.key === 'Dead' ||
        e.key === 'Process') return;
    e.preventDefault();
    firstKeys.keys.push({ key: e.key, code: e.code, shiftKey: e.shiftKey, ctrlKey: false, altKey: false,
      metaKey: false });
  }
  window.zoqdoxFirstKeys = firstKeys;

  // Placed as the loader's layout first places the screen (the page the
  // window's height, no keys shown yet, at the zoom of the moment).
  function place() {
    if (document.readyState === 'loading') return;
    document.removeEventListener('readystatechange', place);
    watch.disconnect();
    var $ = function (id) { return document.getElementById(id); };
    var stage = $('zoqdox-stage');
    var reader = $('zoqdox-reader');
    var canvas = $('zoqdox-screen');
    var capture = $('zoqdox-capture');
    var aspect = $('zoqdox-aspect');
    if (!stage || !reader || !canvas || !capture) return;
    stage.parentElement.style.height = window.innerHeight + 'px';
    var fit = zoqdoxFit(stage.clientWidth, Math.max(1, stage.clientHeight), window.devicePixelRatio || 1,
      aspect !== null && aspect.checked);
    reader.style.left = fit.left + 'px';
    reader.style.top = fit.top + 'px';
    reader.style.width = canvas.style.width = fit.width + 'px';
    reader.style.height = canvas.style.height = fit.height + 'px';
    canvas.classList.toggle('zoqdox-smooth', !fit.crisp);
    capture.hidden = false;
    document.addEventListener('keydown', keep);
    firstKeys.stop = function () { document.removeEventListener('keydown', keep); };
    reader.focus({ preventScroll: true });
  }
  document.addEventListener('readystatechange', place);
})();
