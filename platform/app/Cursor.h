// A mouse cursor of the system's, named by what it means.
#pragma once

enum BCursorID {
    B_CURSOR_ID_SYSTEM_DEFAULT = 1,
    B_CURSOR_ID_PROGRESS = 2,  // working, and still answering
};

class BCursor {
public:
    explicit BCursor(BCursorID id) : fID(id) {}
    BCursorID ID() const { return fID; }

private:
    BCursorID fID;
};
