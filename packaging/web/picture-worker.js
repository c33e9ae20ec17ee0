// The game's pictures, fetched and decoded beside the page: the page has one thread, and a
// picture decoded there holds up a frame for as long as it takes. This is the script of the
// picture worker's program (src/platform/picture_worker_web.cpp), which decodes with the
// game's own reader, as the desktop does, and keeps of it what the game keeps: the box around
// its visible pixels, or the whole canvas. The page sends { url, whole, check }; the answer is
// { width, height, box: [x, y, width, height], opaque, pixels } (the canvas's size, RGBA pixels
// of the box or the whole canvas, none where it was only to be checked), or { bytes } where the
// file is not a whole PNG or cannot be read (the game then reads it itself and says what is
// wrong with it), or {} when there is no such file.
'use strict';

function decode(bytes, whole, check) {
  const at = _malloc(bytes.length);
  try {
    HEAPU8.set(bytes, at);
    if (!_decode_picture(at, bytes.length, whole ? 1 : 0, check ? 1 : 0)) return null;
    const [width, height, x, y, w, h, opaque] = [0, 1, 2, 3, 4, 5, 6].map((what) => _picture_layout(what));
    const pixels = _picture_pixels();
    return { width, height, box: [x, y, w, h], opaque: opaque === 1,
             pixels: HEAPU8.slice(pixels, pixels + _picture_bytes()) };
  } finally {
    _free(at);
  }
}

async function answer(url, whole, check) {
  let bytes;
  try {
    const response = await fetch(url);
    if (!response.ok) return {};
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch (e) {
    return {};
  }
  await started;
  const picture = decode(bytes, whole, check);
  return picture ? [picture, [picture.pixels.buffer]] : [{ bytes }, [bytes.buffer]];
}

const started = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
// A decoder that cannot start (its wasm missing or damaged) fails the worker, and the page
// fetches the pictures itself.
Module.onAbort = (what) => setTimeout(() => { throw new Error('the picture worker stopped: ' + what); });
// One file at a time, in the order asked.
let queue = Promise.resolve();
self.onmessage = ({ data: { url, whole, check } }) => {
  queue = queue.then(() => answer(url, whole, check)).then((a) => (Array.isArray(a) ? self.postMessage(...a) : self.postMessage(a)));
};
