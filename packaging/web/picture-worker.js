// The game's pictures, fetched and decoded beside the page: the page has one thread, and a
// picture decoded there holds up a frame for as long as it takes. This is the script of the
// picture worker's program (src/platform/picture_worker_web.cpp), which decodes with the
// game's own library. The page sends { url }; the answer is { width, height, pixels } (RGBA),
// or { bytes } where the file is not a whole PNG or the library cannot read it (the game
// then reads it itself and says what is wrong with it), or {} when there is no such file.
'use strict';

function decode(bytes) {
  const at = _malloc(bytes.length);
  try {
    HEAPU8.set(bytes, at);
    const pixels = _decode_picture(at, bytes.length);
    if (!pixels) return null;
    const width = _picture_width(), height = _picture_height();
    return { width, height, pixels: HEAPU8.slice(pixels, pixels + width * height * 4) };
  } finally {
    _free(at);
  }
}

async function answer(url) {
  let bytes;
  try {
    const response = await fetch(url);
    if (!response.ok) return {};
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch (e) {
    return {};
  }
  await started;
  const picture = decode(bytes);
  return picture ? [picture, [picture.pixels.buffer]] : [{ bytes }, [bytes.buffer]];
}

const started = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
// A decoder that cannot start (its wasm missing or damaged) fails the worker, and the page
// fetches the pictures itself.
Module.onAbort = (what) => setTimeout(() => { throw new Error('the picture worker stopped: ' + what); });
// One file at a time, in the order asked.
let queue = Promise.resolve();
self.onmessage = ({ data: { url } }) => {
  queue = queue.then(() => answer(url)).then((a) => (Array.isArray(a) ? self.postMessage(...a) : self.postMessage(a)));
};
