#ifndef _MESSAGE_H
#define _MESSAGE_H

// A message: a command code (`what`) and named fields, each holding one or more items of
// one type. Fields keep the order in which they were created; a name is looked up through
// a hash table. Messages travel between loopers and are stored in files in flattened
// form (see Flatten and Unflatten).

#include <OS.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <memory>

class BDataIO;
class BHandler;
class BMessenger;
class BString;
struct entry_ref;

namespace BPrivate {
class MessageBody;
struct MessageAccess;
struct MessageDelivery;
} // namespace BPrivate

// Longest field name the stored formats can hold.
#define B_FIELD_NAME_LENGTH 255

// `what` codes of the system messages.
enum {
	B_ABOUT_REQUESTED = '_ABR',
	B_WINDOW_ACTIVATED = '_ACT',
	B_APP_ACTIVATED = '_ACT',
	B_ARGV_RECEIVED = '_ARG',
	B_QUIT_REQUESTED = '_QRQ',
	B_CLOSE_REQUESTED = '_QRQ',
	B_CANCEL = '_CNC',
	B_INVALIDATE = '_IVL',
	B_KEY_DOWN = '_KYD',
	B_KEY_UP = '_KYU',
	B_UNMAPPED_KEY_DOWN = '_UKD',
	B_UNMAPPED_KEY_UP = '_UKU',
	B_MODIFIERS_CHANGED = '_MCH',
	B_MINIMIZE = '_WMN',
	B_MOUSE_DOWN = '_MDN',
	B_MOUSE_MOVED = '_MMV',
	B_MOUSE_ENTER_EXIT = '_MEX',
	B_MOUSE_UP = '_MUP',
	B_MOUSE_WHEEL_CHANGED = '_MWC',
	B_OPEN_IN_WORKSPACE = '_OWS',
	B_PULSE = '_PUL',
	B_READY_TO_RUN = '_RTR',
	B_REFS_RECEIVED = '_RRC',
	B_SCREEN_CHANGED = '_SCH',
	B_VALUE_CHANGED = '_VCH',
	B_VIEW_MOVED = '_VMV',
	B_VIEW_RESIZED = '_VRS',
	B_WINDOW_MOVED = '_WMV',
	B_WINDOW_RESIZED = '_WRS',
	B_WORKSPACES_CHANGED = '_WCG',
	B_WORKSPACE_ACTIVATED = '_WAC',
	B_ZOOM = '_WZM',
	_QUIT_ = '_QIT',
	// A later start of a single-launch application asks the running one to bring its
	// windows forward, with the desktop's activation token ("startup_id" on X11,
	// "activation_token" on Wayland). Private to the kit.
	_ACTIVATE_LAUNCHED_ = '_ALA',
	B_NO_REPLY = '_NRP',
	B_REPLY = '_RPY',
	B_MESSAGE_NOT_UNDERSTOOD = '_MNU',
	B_SAVE_REQUESTED = 'SAVE',
	B_SIMPLE_DATA = 'DATA',
	B_CUT = 'CCUT',
	B_COPY = 'COPY',
	B_PASTE = 'PSTE',
	B_SELECT_ALL = 'SALL',
	B_UNDO = 'UNDO',
	B_REDO = 'REDO',
	B_SET_PROPERTY = 'PSET',
	B_GET_PROPERTY = 'PGET'
};

class BMessage {
public:
	uint32 what;

	BMessage();
	BMessage(uint32 what);
	BMessage(const BMessage& other); // copies what and the fields, not the delivery
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	// The index-th field of typeRequested (B_ANY_TYPE: any field) in creation order.
	// B_BAD_TYPE when no field has that type, B_BAD_INDEX past the last one. The name
	// stays owned by the message.
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
					 int32* countFound = NULL) const;
	status_t GetInfo(type_code typeRequested, int32 index, const char** nameFound,
					 type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;

	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	status_t MakeEmpty();
	bool HasSameData(const BMessage& other, bool ignoreFieldOrder = true, bool deep = false) const;

	void PrintToStream() const;

	status_t Rename(const char* oldEntry, const char* newEntry);

	// Delivery: set when the message came through a looper.
	bool WasDelivered() const;
	bool IsSourceWaiting() const;
	bool IsSourceRemote() const;
	BMessenger ReturnAddress() const;
	const BMessage* Previous() const;
	// A dropped message carries where it was dropped, in screen coordinates
	// ("_drop_point_"), and where within the dragged thing the pointer held it
	// ("_drop_offset_").
	bool WasDropped() const;
	BPoint DropPoint(BPoint* offset = NULL) const;
	bool IsReply() const;

	status_t SendReply(uint32 command, BHandler* replyTo = NULL);
	status_t SendReply(BMessage* reply, BHandler* replyTo = NULL,
					   bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(uint32 command, BMessage* replyToReply);
	status_t SendReply(BMessage* reply, BMessage* replyToReply,
					   bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
					   bigtime_t replyTimeout = B_INFINITE_TIMEOUT);

	// Flattening. Flatten writes the platform's first flattened format ('FOB1', little
	// endian, with its checksum and short entries where they fit), which every release of
	// the platform reads. Unflatten reads that format in both byte orders and the later
	// 'HMF1' and 'FOB2' formats. On an error the message is left empty.
	//
	// Nested messages are written in the same format. A message read from 'HMF1' can
	// hold what 'FOB1' cannot: a name longer than B_FIELD_NAME_LENGTH (B_BAD_VALUE) or two
	// fields of one name (B_NAME_IN_USE). Rather than write data that would read back
	// otherwise, FlattenedSize returns that status and Flatten fails with it, writing
	// nothing. Flatten into a buffer smaller than FlattenedSize is B_BUFFER_OVERFLOW.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;

	// Reads as many bytes as the message's own header declares: the buffer must hold
	// them. Prefer the bounded form for data of unknown origin.
	status_t Unflatten(const char* flatBuffer);
	// Reads at most `size` bytes; a message that claims more is an error.
	status_t Unflatten(const char* flatBuffer, ssize_t size);
	status_t Unflatten(BDataIO* stream);

	// Adding. A new name makes a new field after all others; a repeated name appends an
	// item to its field (B_BAD_TYPE when the field has another type, B_BAD_VALUE for an
	// item of another size in a fixed-size field). Names longer than
	// B_FIELD_NAME_LENGTH, empty items and strings without their NUL are B_BAD_VALUE.
	status_t AddRect(const char* name, BRect rect);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddString(const char* name, const char* string);
	status_t AddString(const char* name, const BString& string);
	status_t AddInt8(const char* name, int8 value);
	status_t AddUInt8(const char* name, uint8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddUInt16(const char* name, uint16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddUInt32(const char* name, uint32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddUInt64(const char* name, uint64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddMessenger(const char* name, BMessenger messenger);
	status_t AddRef(const char* name, const entry_ref* ref);
	status_t AddMessage(const char* name, const BMessage* message);
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
					 bool isFixedSize = true, int32 count = 1);

	status_t RemoveData(const char* name, int32 index = 0);
	status_t RemoveName(const char* name);

	// Finding. Without an index, the first item. B_NAME_NOT_FOUND for a missing name,
	// B_BAD_TYPE for a field of another type, B_BAD_INDEX past the last item; B_BAD_DATA
	// when the item is not of the size of the value asked for. Pointers handed out
	// (strings, FindData) point into the message and hold until it changes. FindData
	// takes B_ANY_TYPE for a field of any type.
	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindString(const char* name, BString* string) const;
	status_t FindString(const char* name, int32 index, BString* string) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t FindUInt8(const char* name, uint8* value) const;
	status_t FindUInt8(const char* name, int32 index, uint8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t FindUInt16(const char* name, uint16* value) const;
	status_t FindUInt16(const char* name, int32 index, uint16* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindUInt32(const char* name, uint32* value) const;
	status_t FindUInt32(const char* name, int32 index, uint32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindUInt64(const char* name, uint64* value) const;
	status_t FindUInt64(const char* name, int32 index, uint64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	status_t FindMessenger(const char* name, BMessenger* messenger) const;
	status_t FindMessenger(const char* name, int32 index, BMessenger* messenger) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index, const void** data,
					  ssize_t* numBytes) const;

	// Replacing an existing item; the same errors as finding.
	status_t ReplaceRect(const char* name, BRect rect);
	status_t ReplaceRect(const char* name, int32 index, BRect rect);
	status_t ReplacePoint(const char* name, BPoint point);
	status_t ReplacePoint(const char* name, int32 index, BPoint point);
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceString(const char* name, const BString& string);
	status_t ReplaceString(const char* name, int32 index, const BString& string);
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	status_t ReplaceUInt8(const char* name, uint8 value);
	status_t ReplaceUInt8(const char* name, int32 index, uint8 value);
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	status_t ReplaceUInt16(const char* name, uint16 value);
	status_t ReplaceUInt16(const char* name, int32 index, uint16 value);
	status_t ReplaceInt32(const char* name, int32 value);
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	status_t ReplaceUInt32(const char* name, uint32 value);
	status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	status_t ReplaceUInt64(const char* name, uint64 value);
	status_t ReplaceUInt64(const char* name, int32 index, uint64 value);
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	status_t ReplaceMessenger(const char* name, BMessenger messenger);
	status_t ReplaceMessenger(const char* name, int32 index, BMessenger messenger);
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
						 ssize_t numBytes);

	bool HasData(const char* name, type_code type, int32 index = 0) const;
	bool HasRect(const char* name, int32 index = 0) const;
	bool HasPoint(const char* name, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;
	bool HasInt32(const char* name, int32 index = 0) const;
	bool HasBool(const char* name, int32 index = 0) const;
	bool HasRef(const char* name, int32 index = 0) const;
	bool HasMessage(const char* name, int32 index = 0) const;
	bool HasMessenger(const char* name, int32 index = 0) const;
	bool HasPointer(const char* name, int32 index = 0) const;

	// Shortcuts that give a default when the field is missing.
	const char* GetString(const char* name, const char* defaultValue = NULL) const;
	const char* GetString(const char* name, int32 index, const char* defaultValue) const;
	int32 GetInt32(const char* name, int32 defaultValue) const;
	int32 GetInt32(const char* name, int32 index, int32 defaultValue) const;
	bool GetBool(const char* name, bool defaultValue = false) const;

private:
	// The body, made on first use: most messages carry only `what`.
	BPrivate::MessageBody& _Body();
	void _Clear();

	friend class BLooper;
	friend class BMessenger;
	friend struct BPrivate::MessageAccess;
	friend struct BPrivate::MessageDelivery;

	// Fields and items; a copy of a message copies the body.
	std::unique_ptr<BPrivate::MessageBody> fBody;
	// Where the message came from and where its reply goes; owned by the application
	// kit, NULL for a message that was not sent. Never copied.
	std::shared_ptr<BPrivate::MessageDelivery> fDelivery;
};

#endif // _MESSAGE_H
