// Work put off until the frame after this one has been painted. The text
// mirror and the meaning layer are not seen (the one is transparent over
// the canvas, the other is heard), and writing them costs the browser more
// style and layout than the canvas costs to draw: a key's frame is painted
// first with the canvas alone, and the layers follow in the next task. Each
// job has a name, and a later job of the same name replaces one not yet run.
var zoqdoxLater = { jobs: {}, names: [], settled: [], asked: false };

function zoqdoxLaterRun() {
  zoqdoxLater.asked = false;
  var names = zoqdoxLater.names;
  var jobs = zoqdoxLater.jobs;
  zoqdoxLater.names = [];
  zoqdoxLater.jobs = {};
  names.forEach(function (name) { jobs[name](); });
  if (zoqdoxLater.names.length > 0) return;
  var settled = zoqdoxLater.settled;
  zoqdoxLater.settled = [];
  settled.forEach(function (resolve) { resolve(); });
}

function zoqdoxAfterFrame(name, work) {
  if (!Object.prototype.hasOwnProperty.call(zoqdoxLater.jobs, name)) zoqdoxLater.names.push(name);
  zoqdoxLater.jobs[name] = work;
  // A page that is not shown paints no frame: its work is done at once.
  if (document.hidden) {
    zoqdoxLaterRun();
    return;
  }
  if (zoqdoxLater.asked) return;
  zoqdoxLater.asked = true;
  var ran = false;
  var run = function () {
    if (ran) return;
    ran = true;
    zoqdoxLaterRun();
  };
  // The first task after the next animation frame; a timer as well, for a
  // browser that holds its frames back.
  var channel = new MessageChannel();
  channel.port1.onmessage = run;
  requestAnimationFrame(function () { channel.port2.postMessage(0); });
  setTimeout(run, 100);
}

// Resolves once no work is put off.
function zoqdoxAfterFrameSettled() {
  if (zoqdoxLater.names.length === 0) return Promise.resolve();
  return new Promise(function (resolve) { zoqdoxLater.settled.push(resolve); });
}
