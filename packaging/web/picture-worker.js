// The game's pictures, fetched and decoded beside the page: the page has one thread, and a
// picture decoded there holds up a frame for as long as it takes. This is the script of the
// picture worker's program (src/platform/picture_worker_web.cpp), which decodes with the
// game's own library. The page sends { url }; the answer is { width, height, pixels } (RGBA),
// or { bytes } where the file is not a whole PNG or the library cannot read it (the game
// then reads it itself and says what is wrong with it), or {} when there is no such file.
'use strict';

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// Whether the bytes are a whole PNG, its chunks' checksums holding from the header to the
// end, as the game asks of a file before its worker thread decodes it elsewhere.
function wholePng(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length < 8 || signature.some((b, i) => bytes[i] !== b)) return false;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let data = false;
  for (let at = 8, first = true; at + 12 <= bytes.length; first = false) {
    const length = view.getUint32(at);
    if (length > bytes.length - at - 12) return false;
    const typed = bytes.subarray(at + 4, at + 8 + length);
    if (crc32(typed) !== view.getUint32(at + 8 + length)) return false;
    const name = String.fromCharCode(...typed.subarray(0, 4));
    if (first && name !== 'IHDR') return false;
    data ||= name === 'IDAT';
    if (name === 'IEND') return data;
    at += length + 12;
  }
  return false;
}

function decode(bytes) {
  if (!wholePng(bytes)) return null;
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
