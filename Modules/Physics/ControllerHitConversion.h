#pragma once

struct MessageData;
struct RecordedControllerColliderHit;
class CharacterController;

// Puts the managed ControllerColliderHit a controller's scripts receive into the message data.
// False, with the reason logged, when a managed runtime runs but the hit could not be made: the
// message is then not sent, so no script ever receives a null hit. Without a managed runtime there
// is no script to receive it and the data carries no managed object.
bool PrepareControllerHitMessage(
    CharacterController& controller, const RecordedControllerColliderHit& hit, MessageData& data);
