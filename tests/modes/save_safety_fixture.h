// The mode file store's save-safety suite: its fixture and the documents
// its cases share.
#pragma once

#include <string>
#include <vector>

#include "mode_file_fixture.h"
#include "mode_rows.h"

namespace kweave::test {

using Names = std::vector<std::string>;

inline const ModeRows kTx{{"1", "Tx", "4", "0011AABBCC01"}};
inline const std::string kNewModeFile =
    "<ROOT ID=\"12345\"><MODE NAME=\"new\"><TX>"
    "<NODE id=\"1\" name=\"Tx\" chanel=\"4\" mac=\"0011AABBCC01\"/></TX><RX/></MODE></ROOT>";

class SaveSafetyTest : public ModeFileTest {
protected:
    Names list() {
        Names names;
        store().readXmlModeList(names);
        return names;
    }
};

}  // namespace kweave::test
