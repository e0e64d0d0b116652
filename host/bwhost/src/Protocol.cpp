/*
 * Turns the lockstep messages into flat bytes and back, for the exchange between the host and a
 * player process. Nothing in the bytes names a field, so each reading function must take the same
 * fields in the same order and widths as its writing partner, and the two must change together.
 * Lists go as a count followed by their elements. The WireError thrown for a malformed report
 * reaches receiveReport, which makes it the reason for dropping that player.
 */
#include "Protocol.h"

namespace bwhost
{
namespace
{
void put(WireWriter& w, const bwsim::Command& c)
{
  w.i32(c.player);
  w.i32(c.unit);
  w.i32(c.type);
  w.i32(c.target);
  w.i32(c.x);
  w.i32(c.y);
  w.i32(c.extra);
  w.u8(c.shift);
}

bwsim::Command getCommand(WireReader& r)
{
  bwsim::Command c;
  c.player = r.i32();
  c.unit = r.i32();
  c.type = r.i32();
  c.target = r.i32();
  c.x = r.i32();
  c.y = r.i32();
  c.extra = r.i32();
  c.shift = r.u8() != 0;
  return c;
}

void putCommands(WireWriter& w, const std::vector<bwsim::Command>& cs)
{
  w.i32(static_cast<int32_t>(cs.size()));
  for (const bwsim::Command& c : cs)
    put(w, c);
}

std::vector<bwsim::Command> getCommands(WireReader& r)
{
  // 29 is the encoded size of one command: seven 4-byte integers and the shift byte. A field added
  // to put changes it.
  std::vector<bwsim::Command> cs(r.count(29));
  for (bwsim::Command& c : cs)
    c = getCommand(r);
  return cs;
}

void putChat(WireWriter& w, const std::vector<ChatRecord>& chat)
{
  w.i32(static_cast<int32_t>(chat.size()));
  for (const ChatRecord& c : chat)
  {
    w.i32(c.player);
    w.u8(c.toAllies);
    w.str(c.text);
  }
}

std::vector<ChatRecord> getChat(WireReader& r)
{
  // 9 is the size of a record with an empty text: 4 bytes of player, 1 of toAllies and 4 of text
  // length.
  std::vector<ChatRecord> chat(r.count(9));
  for (ChatRecord& c : chat)
  {
    c.player = r.i32();
    c.toAllies = r.u8() != 0;
    c.text = r.str();
  }
  return chat;
}

// Call it after the last field: bytes left over mean the two sides disagree about the layout.
void checkDone(const WireReader& r)
{
  if (!r.done())
    throw WireError("message longer than its fields");
}
}  // namespace

std::string encode(const Report& rep)
{
  WireWriter w;
  encode(rep, rep.drawings.data(), rep.drawings.size(), w);
  return w.bytes();
}

void encode(const Report& rep, const bwsim::DrawRecord* drawings, size_t count, WireWriter& w)
{
  w.clear();
  w.i32(rep.frame);
  w.i64(rep.startMicros);
  w.i64(rep.frameMicros);
  w.u8(rep.ended);
  w.u8(rep.hasHash);
  w.u64(rep.hash);
  putCommands(w, rep.commands);
  putChat(w, rep.chat);
  w.i32(static_cast<int32_t>(rep.screen.size()));
  for (const std::string& s : rep.screen)
    w.str(s);
  w.i32(static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i)
  {
    const bwsim::DrawRecord& d = drawings[i];
    w.u8(static_cast<uint8_t>(d.shape));
    w.i32(d.ctype);
    for (int v : d.coords)
      w.i32(v);
    w.i32(d.color);
    w.u8(d.solid);
    w.str(d.text);
  }
  w.i32(rep.screenX);
  w.i32(rep.screenY);
}

Report decodeReport(const std::string& bytes)
{
  WireReader r(bytes);
  Report rep;
  rep.frame = r.i32();
  rep.startMicros = r.i64();
  rep.frameMicros = r.i64();
  rep.ended = r.u8() != 0;
  rep.hasHash = r.u8() != 0;
  rep.hash = r.u64();
  rep.commands = getCommands(r);
  rep.chat = getChat(r);
  rep.screen.resize(r.count(4));
  for (std::string& s : rep.screen)
    s = r.str();
  rep.drawings.resize(r.count(39));
  for (bwsim::DrawRecord& d : rep.drawings)
  {
    uint8_t shape = r.u8();
    // Checked while still a plain byte, so a value above Line never becomes a Shape.
    if (shape > bwsim::DrawRecord::Line)
      throw WireError("bad drawing shape");
    d.shape = static_cast<bwsim::DrawRecord::Shape>(shape);
    d.ctype = r.i32();
    for (int& v : d.coords)
      v = r.i32();
    d.color = r.i32();
    d.solid = r.u8() != 0;
    d.text = r.str();
  }
  rep.screenX = r.i32();
  rep.screenY = r.i32();
  checkDone(r);
  return rep;
}

// playMatch also hands these bytes to the hash trace, so a new layout changes what the trace gets
// for the same match.
std::string encode(const Step& s)
{
  WireWriter w;
  putCommands(w, s.commands);
  putChat(w, s.chat);
  return w.bytes();
}

Step decodeStep(const std::string& bytes)
{
  WireReader r(bytes);
  Step s;
  s.commands = getCommands(r);
  s.chat = getChat(r);
  checkDone(r);
  return s;
}
}  // namespace bwhost
