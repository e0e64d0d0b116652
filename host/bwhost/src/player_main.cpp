// bwplayer: one module player of a bwhost match. bwhost starts it in the player's game folder
// (PlayerLaunch.h) with the exchange and the module library as descriptors 3 and 4 and the
// player's setup as the exchange's first message; it takes no arguments and is not for use by
// hand.
#include "PlayerLaunch.h"
#include "PlayerProcess.h"
#include "Protocol.h"

#include <cstdio>
#include <exception>
#include <unistd.h>

int main(int argc, char**)
{
  using namespace bwhost;
  // Its own buffer, so what a module prints costs the heap the same whatever stdout is.
  static char outBuffer[BUFSIZ];
  std::setvbuf(stdout, outBuffer, _IOLBF, sizeof outBuffer);
  const pid_t host = ::getppid();
  Channel* channel = nullptr;
  try
  {
    channel = new Channel(kExchangeFd);
  }
  catch (const std::exception&)
  {
  }
  if (argc != 1 || channel == nullptr)
  {
    std::fputs("bwplayer: bwhost starts this program for each module player; it is not run by hand\n", stderr);
    return 2;
  }
  ::close(kExchangeFd);
  PlayerSetup setup;
  try
  {
    Message m;
    if (channel->down().receive(m, 10000, [host] { return ::getppid() == host; }) != ReadStatus::Ok ||
        m.kind != kSetup)
      return 1;
    setup = decodePlayerSetup(m.payload);
  }
  catch (const std::exception& e)
  {
    channel->up().send(kCrash, std::string("a bad player setup: ") + e.what());
    return 3;
  }
  runPlayer(setup, *channel, host);
}
