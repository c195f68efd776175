// A name edit that stops at the device's 32-byte field as the operator
// types: the field counts UTF-8 bytes, not characters (32 "ä" take 64), and
// a name that does not fit must be refused where it is typed rather than
// cut when it is sent. A refused key or paste beeps.
#pragma once

class QLineEdit;

namespace kweave::setup {

void limitToNameField(QLineEdit& edit);

}  // namespace kweave::setup
