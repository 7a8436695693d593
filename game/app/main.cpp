// velto_sys: plays a compiled scenario. For now it opens and checks the
// scenario given with -s and prints what it holds.
#include "baselib/platform/CodePage.h"
#include "baselib/platform/MessageBox.h"
#include "engine/script/XekReader.h"
#include "game/app/ScenarioCheck.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string scenario = "velto_sys.xek5";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-s" && i + 1 < argc)
            scenario = argv[++i];
        else if (arg == "--load" && i + 1 < argc)
            ++i;
    }

    qor::XekReader reader;
    if (!reader.open(scenario.c_str())) {
        zolib2::platform::showMessageBox("シナリオファイルを開けませんでした。\n" + scenario, "エラー",
                                         zolib2::platform::MB_OK | zolib2::platform::MB_ICONERROR);
        return 1;
    }
    if (!velto::isScenarioForThisSystem(reader)) {
        zolib2::platform::showMessageBox("対応していないシナリオファイルです。", "エラー",
                                         zolib2::platform::MB_OK | zolib2::platform::MB_ICONERROR);
        return 1;
    }

    const std::string empty;
    const qor::CodeImage* code = reader.getCodeImage();
    std::printf("%s: \"%s\" %dx%d, %u code bytes, %zu labels, %d resources, %d functions\n", scenario.c_str(),
                zolib2::platform::cp932ToUtf8(*reader.getOptionString("TITLE", &empty)).c_str(),
                reader.getOptionInt("WINDOW_WIDTH", 640), reader.getOptionInt("WINDOW_HEIGHT", 480),
                code ? code->size : 0u, reader.getCodeLabels().size(), reader.getResourceCount(),
                reader.getFunctionCount());
    return 0;
}
