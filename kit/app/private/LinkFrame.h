#ifndef _LINK_FRAME_H
#define _LINK_FRAME_H

// The bytes that carry one message between two programs of one user over the
// application link (LinkServer, LinkClient): a frame of 4 magic bytes "LNK1", the length
// of the payload (uint32, little endian) and the payload, a flattened message.
// The answer is one reply frame: "LNKR" and a status (int32, little endian).
//
// References name their directory by device and inode, which only the process that made
// them can turn back into a path. So a reference crosses as the absolute path of its
// entry, in a string field named kLinkPathPrefix + the reference field's name, and the
// receiving side makes its own reference from that path. This holds for the fields of
// the message itself; nested messages travel as they are. Pointers and messengers mean
// nothing in another process and do not cross at all. Private to the application kit.

#include <SupportDefs.h>

#include <string>
#include <vector>

class BMessage;

namespace BPrivate {

const uint8 kLinkFrameMagic[4] = {'L', 'N', 'K', '1'};
const uint8 kLinkReplyMagic[4] = {'L', 'N', 'K', 'R'};
const size_t kLinkHeaderSize = 8;
const size_t kLinkReplySize = 8;
// The largest payload a peer may announce: ample for an open reply naming thousands of
// files, small enough that no peer makes the receiver hold much.
const size_t kLinkMaxPayload = 1024 * 1024;
// How long a peer has for a whole frame, from the moment it connects or had its last
// answer. A sender has its frame ready before it connects, and over a local socket even
// the largest one passes in a millisecond or two, so a peer still short of a frame after
// this long is idle or trickling on purpose: it is dropped, and its place is free again.
const bigtime_t kLinkFrameDeadline = 250000;
// How many peers are served at once: each holds a descriptor and up to one frame. When
// all places are taken, the peer that has waited longest without sending a whole frame
// gives its place to the newcomer (one that has had its answer and sends nothing more
// goes first), so that no number of idle or slow peers can keep a sender out, while the
// receiver never holds more than this many frames.
const int32 kLinkMaxPeers = 32;
// How many messages may wait in the application's queue before the link refuses more,
// answering B_BUSY: far more than a person or a script sends while the application is
// busy (showing a box that waits for the user, reading a large file), while a peer that
// sends faster than the application handles cannot make it hold ever more of them.
const int32 kLinkMostWaiting = 64;
const char kLinkPathPrefix[] = "_link_path:";

// The frame for message: references turned into paths. B_ENTRY_NOT_FOUND when a
// reference leads to no known path, B_BAD_TYPE for a pointer or messenger field,
// B_BAD_VALUE when the payload would exceed kLinkMaxPayload.
status_t EncodeLinkFrame(const BMessage& message, std::vector<uint8>* frame);

// The message of a frame's payload: exactly one flattened message, with paths turned
// back into references (the receiver's own). On an error, `error` says in a few words
// what was wrong and the message is to be dropped. The loop's own control messages
// (_QUIT_, B_READY_TO_RUN) are refused: they are not a sender's to give.
status_t DecodeLinkPayload(const uint8* payload, size_t size, BMessage* message,
						   std::string* error);

void EncodeLinkReply(status_t status, uint8 reply[kLinkReplySize]);
status_t DecodeLinkReply(const uint8 reply[kLinkReplySize], status_t* status);

// Gathers the bytes of one connection into frames. It holds at most one frame
// (kLinkHeaderSize + kLinkMaxPayload bytes) and rejects a bad magic or an oversized
// length as soon as the header shows it.
class LinkFrameReader {
public:
	LinkFrameReader();

	// How many bytes may be read next without passing the end of the current frame.
	size_t Wanted() const;
	// Takes bytes (at most Wanted() of them are taken in; the rest are left to the
	// caller, counted in *used). B_OK while the frame is fine so far, B_BAD_DATA for a
	// bad magic, B_BAD_VALUE for an oversized length; `error` then says which.
	status_t Add(const uint8* data, size_t size, size_t* used, std::string* error);
	// A whole frame is there: its payload is handed over and the reader starts afresh.
	bool TakeFrame(std::vector<uint8>* payload);
	// Bytes of an unfinished frame are held.
	bool HasPartialFrame() const { return !fBuffer.empty(); }

private:
	status_t _CheckHeader(std::string* error) const;

	std::vector<uint8> fBuffer;
	size_t fPayloadSize; // known once the header is complete
};

} // namespace BPrivate

#endif // _LINK_FRAME_H
