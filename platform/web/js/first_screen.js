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
  }
  document.addEventListener('readystatechange', place);
})();
