// Walking the fields of a message in their order through the kit's private access.

#include <Message.h>
#include <MessageAccess.h>
#include <MessageBody.h>

#include <gtest/gtest.h>

#include <string>

using BPrivate::MessageAccess;
using BPrivate::MessageBody;

TEST(MessageAccessTest, AMessageThatNeverHadFieldsHasNoBody)
{
	BMessage message('LANG');
	EXPECT_EQ(MessageAccess::Body(message), nullptr);
}

// The fields come in creation order, a repeated name adds to its field, and the items
// read through the body are the very bytes a lookup by name finds.
TEST(MessageAccessTest, GivesTheFieldsInCreationOrderWithTheItemsFindSees)
{
	BMessage message;
	ASSERT_EQ(message.AddString("MENU_FILE", "File"), B_OK);
	ASSERT_EQ(message.AddInt32("COUNT", 7), B_OK);
	ASSERT_EQ(message.AddString("MENU", "Menu"), B_OK);
	ASSERT_EQ(message.AddString("MENU_FILE", "Second"), B_OK);

	const MessageBody* body = MessageAccess::Body(message);
	ASSERT_NE(body, nullptr);
	ASSERT_EQ(body->CountFields(), 3);
	const struct {
		const char* name;
		type_code type;
		int32 count;
	} kExpected[] = {
		{"MENU_FILE", B_STRING_TYPE, 2}, {"COUNT", B_INT32_TYPE, 1}, {"MENU", B_STRING_TYPE, 1}};
	for (int32 index = 0; index < 3; index++) {
		const MessageBody::Field& field = body->FieldAt(index);
		const char* name = kExpected[index].name;
		EXPECT_EQ(std::string(body->NameOf(field), field.nameLength), name);
		EXPECT_EQ(field.type, kExpected[index].type) << name;
		EXPECT_EQ(field.count, kExpected[index].count) << name;

		const uint8* item;
		size_t size;
		body->ItemAt(field, 0, &item, &size);
		const void* found;
		ssize_t foundSize;
		ASSERT_EQ(message.FindData(name, B_ANY_TYPE, &found, &foundSize), B_OK) << name;
		EXPECT_EQ((const void*)item, found) << name;
		EXPECT_EQ((ssize_t)size, foundSize) << name;
	}

	message.MakeEmpty();
	body = MessageAccess::Body(message);
	EXPECT_TRUE(body == nullptr || body->CountFields() == 0);
}
