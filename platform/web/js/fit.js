// The screen's fit to its room, shared by the page's first script (inline
// in the page, for the capture of the first screen) and its loader (before
// layout.js).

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
