// The capture of the first screen the page shows while the program loads
// (an <img> in index.html), against what the reader then draws.

// Differences, as texts, between the capture's pixels and the canvas's
// (both 720x400, the capture drawn into a canvas of its own), at most a
// few, with their count; [] when every pixel is the same.
export function capturePixelFaults(page) {
  return page.evaluate(async () => {
    const img = document.getElementById('zoqdox-capture');
    if (!img) return ['the page has no capture'];
    await img.decode();
    if (img.naturalWidth !== 720 || img.naturalHeight !== 400) {
      return [`the capture is ${img.naturalWidth}x${img.naturalHeight}, not 720x400`];
    }
    const drawn = document.createElement('canvas');
    drawn.width = 720;
    drawn.height = 400;
    const context = drawn.getContext('2d');
    context.drawImage(img, 0, 0);
    const captured = context.getImageData(0, 0, 720, 400).data;
    const screen = document.getElementById('zoqdox-screen').getContext('2d').getImageData(0, 0, 720, 400).data;
    const faults = [];
    let count = 0;
    for (let i = 0; i < captured.length; i += 4) {
      if (captured[i] === screen[i] && captured[i + 1] === screen[i + 1] && captured[i + 2] === screen[i + 2]) continue;
      count++;
      if (faults.length < 5) {
        const at = i / 4;
        faults.push(`pixel ${at % 720},${Math.floor(at / 720)}: capture ${captured.slice(i, i + 3).join(',')}, ` +
          `canvas ${screen.slice(i, i + 3).join(',')}`);
      }
    }
    if (count > 0) faults.push(`${count} pixels differ`);
    return faults;
  });
}

// Whether the capture is out of sight: hidden and not laid out.
export function captureHidden(page) {
  return page.evaluate(() => {
    const img = document.getElementById('zoqdox-capture');
    return img.hidden && img.getBoundingClientRect().width === 0;
  });
}
