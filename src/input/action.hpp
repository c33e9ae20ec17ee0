#pragma once

// What a key or a pad button asks of the game. The keys and the pad are mapped to these in
// one place (input_map.cpp); the scenes only ever see actions, the mouse reaches them as it is.
enum class Action {
    UP,
    DOWN,
    LEFT,
    RIGHT,
    NEXT,     // Tab: the next control, round in a ring
    PREVIOUS, // Shift+Tab
    PAGE_UP,
    PAGE_DOWN,
    HOME,
    END,
    ACCEPT,         // Enter, Space, the pad's south button
    BACK,           // Escape, the pad's east button
    TOGGLE_MUTE,    // M: the music
    TOGGLE_EFFECTS, // N: the sound effects
    VOLUME_DOWN,
    VOLUME_UP,
    TOGGLE_FULLSCREEN,
    QUIT,
};

// Which buttons the hints on screen name: none until a key or pad button is used.
enum class Prompts { NONE, KEYS, PAD_XBOX, PAD_PLAYSTATION };
