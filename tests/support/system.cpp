#include "tests/support/system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "document/document.h"
#include "document/image_source.h"
#include "flow/entry.h"
#include "flow/reset.h"
#include "platform/headless/headless.h"
#include "tools/image/image_builder.h"

namespace {
std::vector<uint8_t> image;
}

void load_document(const std::string& manual, size_t image_bytes) {
    ImageDiagnostic fault;
    if (!image_build(manual, image, fault, image_bytes > 0 ? image_bytes : kDocumentImageSize)) {
        ADD_FAILURE() << "manual rejected at " << fault.line << ":" << fault.column << ": " << fault.message;
        return;
    }
    document_use_image(image.data(), image.size());
    init_document();
}

std::string scenario_manual_file(const std::string& name) {
    const std::string path = std::string(ZOQDOX_SOURCE_DIR) + "/tests/scenarios/manuals/" + name + ".txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void fresh_system(const std::string& manual) {
    headless_reset();
    zoqdox_reset();
    load_document(manual);
}

std::string numbered_manual(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
    return text;
}

RunResult run_step(void (*step)()) {
    RunResult result;
    try {
        step();
        result.ended = true;
        result.status = 0;
    } catch (const HeadlessExit& e) {
        result.ended = true;
        result.status = e.status;
    } catch (const HeadlessInputExhausted&) {
        result.out_of_keys = true;
    }
    return result;
}

RunResult run_program() {
    static int status = 0;
    RunResult r = run_step([] { status = zoqdox_main(); });
    if (r.ended && r.status == 0) r.status = status;
    return r;
}
