#pragma once

#include <functional>

// A moment the player's action makes that a short sound answers. The widgets and scenes say
// when one happens; what it sounds like, and whether it is heard, is the game's (effects.hpp).
enum class Cue {
    PRESS,          // the get-dressed button
    PRESS_NEXT,     // a garment's next button
    PRESS_PREVIOUS, // and its previous button
    READY,          // the ready button: the outfit is sent out
    SWISH_NEXT,     // a garment changed forwards
    SWISH_PREVIOUS, // and backwards
    FOCUS,          // the focus moved by a key or the pad
    UNLOCK,         // the phone unlocked
    TAKE_OUT,       // the wardrobe's phone taken out
    PUT_AWAY,       // and put away
};

// Where a widget or scene says its cues; empty, nothing is said.
using CueSink = std::function<void(Cue)>;
