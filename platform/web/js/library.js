// The imports of the web backend (bridge.h): each hands its work to the
// page's side of the module (input.js, screen.js, page.js), which lives in
// Module.zoqdox. The waits suspend the system through Asyncify; each is named
// in the link's ASYNCIFY_IMPORTS.
mergeInto(LibraryManager.library, {
  zoqdox_js_code_page: function (number) {
    Module.zoqdox.screen.useCodePage(number);
  },
  zoqdox_js_present: function (page, column, row, visible) {
    Module.zoqdox.screen.present(HEAPU8.subarray(page, page + 4000), column, row, visible !== 0);
  },
  zoqdox_js_wait_input__deps: ['$Asyncify'],
  zoqdox_js_wait_input: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zoqdox.input.sleep(wakeUp);
    });
  },
  zoqdox_js_yield__deps: ['$Asyncify'],
  zoqdox_js_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zoqdox.page.nextTurn(wakeUp);
    });
  },
  zoqdox_js_halt__deps: ['$Asyncify'],
  zoqdox_js_halt: function () {
    return Asyncify.handleSleep(function () {});
  },
  zoqdox_js_want_text: function (on) {
    if (Module.zoqdox.touch) Module.zoqdox.touch.wantText(on !== 0);
  },
  zoqdox_js_meaning: function (json) {
    Module.zoqdox.said(JSON.parse(UTF8ToString(json)));
  },
  zoqdox_js_bell: function () {
    Module.zoqdox.page.bell();
  },
  zoqdox_js_print: function (pages, count) {
    Module.zoqdox.page.print(new TextDecoder().decode(HEAPU8.slice(pages, pages + count)).split('\f').slice(0, -1));
  },
  zoqdox_js_can_download: function () {
    return Module.zoqdox.page.canDownload() ? 1 : 0;
  },
  zoqdox_js_download: function (name, bytes, count) {
    return Module.zoqdox.page.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + count)) ? 1 : 0;
  },
  zoqdox_js_payload_size: function () {
    return Module.zoqdoxPayload ? Module.zoqdoxPayload.byteLength : 0;
  },
  zoqdox_js_payload_copy: function (bytes) {
    HEAPU8.set(new Uint8Array(Module.zoqdoxPayload), bytes);
    Module.zoqdoxPayload = null;
  },
  zoqdox_js_refuse: function (line) {
    Module.zoqdoxElements.onRefuse(UTF8ToString(line).trim());
  },
  zoqdox_js_leave: function (page, lengths, rows, status) {
    Module.zoqdox.page.leave(HEAPU8.slice(page, page + 4000), HEAPU8.slice(lengths, lengths + rows), status);
  },
});
