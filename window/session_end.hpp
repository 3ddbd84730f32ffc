// Ends of the program that do not come through its window: SIGTERM, SIGHUP and SIGINT,
// the end of the desktop session, and a lost display (Qt then calls exit()). While a
// watch lives, each of them first lets the window ask or keep the typing.
#pragma once

class TForm1;

class TSessionWatch {
public:
    explicit TSessionWatch(TForm1& form);
    // The program ends by its own window: from here on, nothing is left to keep.
    ~TSessionWatch();
    TSessionWatch(const TSessionWatch&) = delete;
    TSessionWatch& operator=(const TSessionWatch&) = delete;
};
