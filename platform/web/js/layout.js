// The screen's place on the page, in the page's loader, so that the
// capture of the first screen (shown while the program loads) takes the box
// the canvas then draws in.

var ZOQDOX_LAYOUT_COLUMNS = 80;
var ZOQDOX_LAYOUT_ROWS = 25;

// Fits the screen into the room the stage leaves it, centred. On a screen
// of fewer than two device pixels to the CSS pixel it is drawn at the
// largest whole number of device pixels per VGA pixel that fits, so every
// stroke is equally wide at any browser zoom. From two device pixels to the
// CSS pixel (phones, tablets, high-density monitors) it takes that whole
// number where it fills at least 90 % of the room, and otherwise fills the
// room, still pixel for pixel (nearest neighbour): a VGA pixel then covers
// two or three device pixels, and a stroke a device pixel wider than its
// neighbour is too fine to see there. Only where even one device pixel per
// VGA pixel does not fit is it scaled down smoothly. The 4:3 option
// stretches the 400 lines to 540. The box starts on a device pixel and is
// whole device pixels wide and high. The text layer is laid over it cell for
// cell, invisible but selectable.
//
// Browser zoom (zoom, 1 at 100 %; ratio is then the zoomed one) scales the
// screen fitted at 100 % (fitted, its CSS size then, or null when the
// window changed since: the fit for the room as it would be at 100 %), and
// keeps its CSS size, which the browser then draws zoom times as large.
// The page's controls grow with the zoom and take their share of the room;
// the screen does not give it up. Larger than the room, it starts at the
// room's corner and the stage pans over it.
function zoqdoxFitZoomed(roomWidth, roomHeight, ratio, zoom, fourThree, fitted) {
  var fit = zoqdoxFit(roomWidth * zoom, roomHeight * zoom, ratio / zoom, fourThree);
  if (zoom === 1) return fit;
  if (fitted) {
    fit.width = fitted.width;
    fit.height = fitted.height;
  }
  var snap = function (v) { return Math.max(0, Math.round(v * ratio)) / ratio; };
  fit.left = snap((roomWidth - fit.width) / 2);
  fit.top = snap((roomHeight - fit.height) / 2);
  fit.crisp = fit.width * ratio >= 720 - 1e-6;
  fit.pans = fit.width > roomWidth + 1e-6 || fit.height > roomHeight + 1e-6;
  return fit;
}

function zoqdoxFit(roomWidth, roomHeight, ratio, fourThree) {
  var shapeHeight = fourThree ? 540 : 400;
  var fill = Math.min(roomWidth / 720, roomHeight / shapeHeight);
  var whole = Math.floor(fill * ratio + 1e-6);
  var scale = fill;
  if (whole >= 1 && (ratio < 2 || whole / ratio >= 0.9 * fill)) scale = whole / ratio;
  var width = Math.floor(720 * scale * ratio + 1e-6) / ratio;
  var height = Math.floor(shapeHeight * scale * ratio + 1e-6) / ratio;
  var snap = function (v) { return Math.max(0, Math.round(v * ratio)) / ratio; };
  return { width: width, height: height, left: snap((roomWidth - width) / 2), top: snap((roomHeight - height) / 2),
    crisp: whole >= 1, pans: false };
}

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
