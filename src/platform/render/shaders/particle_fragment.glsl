in vec2 vCorner;
in vec4 vColor;
out vec4 frag;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    frag = vec4(vColor.rgb, vColor.a * smoothstep(1.0, 0.35, r));
}
