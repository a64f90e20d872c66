// The screen's place on the page (the fit in fit.js), in the page's loader,
// so that the capture of the first screen (shown while the program loads)
// takes the box the canvas then draws in.

var ZOQDOX_LAYOUT_COLUMNS = 80;
var ZOQDOX_LAYOUT_ROWS = 25;

// keys, when shown, is the on-screen keys' row at the stage's foot: the
// screen fits above it.
function ZoqdoxLayout(host, stage, canvas, textLayer, aspectBox, keys) {
  var measure = document.createElement('canvas').getContext('2d');
  var resolution = null;
  // A frame later: a resize it causes is then not a loop of its own, and a
  // window's size and ratio that change one after the other (a zoom as
  // some browsers report it) are read together.
  var pending = false;
  function later() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(function () {
      pending = false;
      apply();
    });
  }
  var observer = typeof ResizeObserver === 'function' ? new ResizeObserver(later) : null;

  // A change of devicePixelRatio alone (the window moved to another
  // monitor) sends no resize.
  function watchRatio() {
    if (resolution !== null) resolution.removeEventListener('change', later);
    resolution = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    resolution.addEventListener('change', later);
  }

  // The browser's zoom, 1 at 100 %: zooming changes the ratio and keeps the
  // window's size in device pixels; a move to a monitor of another density
  // changes the ratio and not the zoom.
  var zoom = 1;
  var last = null;
  var fitted = null;  // the fit at 100 %, and the window and option it was for
  // Within the rounding of a window's CSS size to whole pixels.
  function sameWindow(w, h, before, ratio) {
    var near = function (a, b) { return Math.abs(a - b) <= Math.max(2 * ratio, 0.02 * b); };
    return near(w, before.w) && near(h, before.h);
  }
  function zoomNow(ratio) {
    var w = window.innerWidth * ratio;
    var h = window.innerHeight * ratio;
    if (last !== null && ratio !== last.ratio && sameWindow(w, h, last, ratio)) zoom *= ratio / last.ratio;
    if (Math.abs(zoom - 1) < 0.01) zoom = 1;
    last = { ratio: ratio, w: w, h: h };
    return zoom;
  }

  function apply() {
    var ratio = window.devicePixelRatio || 1;
    if (resolution === null || !resolution.matches) watchRatio();
    // The page is the window's height, the screen's room what the page's
    // controls and the keys leave of it.
    if (stage.parentElement) stage.parentElement.style.height = window.innerHeight + 'px';
    var below = keys && !keys.hidden ? keys.offsetHeight : 0;
    var fourThree = aspectBox !== null && aspectBox.checked;
    var scale = zoomNow(ratio);
    var same = fitted !== null && sameWindow(last.w, last.h, fitted, ratio) && fitted.fourThree === fourThree &&
      fitted.below === below;
    var fit = zoqdoxFitZoomed(stage.clientWidth, Math.max(1, stage.clientHeight - below), ratio, scale, fourThree,
      same ? fitted : null);
    if (scale === 1) {
      fitted = { w: last.w, h: last.h, fourThree: fourThree, below: below, width: fit.width, height: fit.height };
    }
    stage.classList.toggle('zoqdox-pans', fit.pans);
    host.style.left = fit.left + 'px';
    host.style.top = fit.top + 'px';
    host.style.width = fit.width + 'px';
    host.style.height = fit.height + 'px';
    canvas.style.width = fit.width + 'px';
    canvas.style.height = fit.height + 'px';
    canvas.classList.toggle('zoqdox-smooth', !fit.crisp);
    if (!textLayer) return;
    var cellHeight = fit.height / ZOQDOX_LAYOUT_ROWS;
    var fontSize = Math.max(1, Math.round(cellHeight * 0.8));
    measure.font = fontSize + 'px monospace';
    var glyphWidth = measure.measureText('M').width;
    textLayer.style.fontSize = fontSize + 'px';
    textLayer.style.lineHeight = cellHeight + 'px';
    textLayer.style.letterSpacing = (fit.width / ZOQDOX_LAYOUT_COLUMNS - glyphWidth) + 'px';
  }

  window.addEventListener('resize', later);
  if (observer !== null) observer.observe(stage);
  if (observer !== null && keys) observer.observe(keys);
  if (aspectBox) aspectBox.addEventListener('change', apply);
  apply();
  this.stop = function () {
    window.removeEventListener('resize', later);
    if (observer !== null) observer.disconnect();
    if (resolution !== null) resolution.removeEventListener('change', later);
    if (aspectBox) aspectBox.removeEventListener('change', apply);
  };
}
