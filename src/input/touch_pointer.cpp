/*
 * Translates one finger's touches into left-button mouse events; the id stored when it lands
 * filters out other fingers until its lift clears it.
 */
#include "input/touch_pointer.hpp"

std::vector<sf::Event> TouchPointer::events(const sf::Event& event) {
    using Left = sf::Mouse::Button;
    if (const auto* began = event.getIf<sf::Event::TouchBegan>()) {
        // Tests whether an id is held, not its value, so finger 0 counts.
        if (finger) {
            return {};
        }
        finger = began->finger;
        // Moved first, so that what is under the finger knows it before the press.
        return {sf::Event::MouseMoved{began->position},
                sf::Event::MouseButtonPressed{Left::Left, began->position}};
    }
    if (const auto* moved = event.getIf<sf::Event::TouchMoved>()) {
        // An empty finger equals no id, so a move without a press is dropped too.
        if (finger != moved->finger) {
            return {};
        }
        return {sf::Event::MouseMoved{moved->position}};
    }
    if (const auto* ended = event.getIf<sf::Event::TouchEnded>()) {
        if (finger != ended->finger) {
            return {};
        }
        finger.reset();
        return {sf::Event::MouseButtonReleased{Left::Left, ended->position}};
    }
    return {event};
}
