// What the replay page and the playground's live ride show alike, from what the simulator says:
// the plug-in's cycle as the header's one line, and a spoken line as a caption.
"use strict";

window.campspawnView = {
  // The plug-in's cycle, one of the replay data block's cycle records, as one line.
  cycleText(r) {
    if (r.state === "active") {
      return "ambush #" + (r.ambush + 1) + " (" + (r.site || "away from every site") + ") active since " + r.since;
    }
    if (r.state === "after-death") {
      // What the sites do first, as a narrow header cuts the line short at its end.
      const death = "no ambush since the player's death";
      if (r.triggered.length === 0) return "every site live; " + death;
      return "every site live but " + r.triggered.join(", ") + " (triggered this cycle) until the cooldown resets" +
        (r.liveAgain ? " at " + r.liveAgain : "") + "; " + death;
    }
    return "every site live";
  },

  // Shows a speech event of the log in `caption`: the speaker, the line, its variation and sequence.
  showCaption(caption, speech) {
    caption.replaceChildren();
    const speaker = document.createElement("span");
    speaker.className = "speaker";
    speaker.textContent = (speech.speaker === "player" ? "Player" : "Member " + speech.speaker) + ": ";
    const tag = document.createElement("span");
    tag.className = "tag";
    tag.textContent = "variation " + speech.variation + ", " + speech.sequence;
    caption.append(speaker, speech.line, tag);
    caption.hidden = false;
  },
};
